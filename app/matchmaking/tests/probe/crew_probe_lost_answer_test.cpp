// crew-probe with a proxy in front of the back end's functions port that
// lets a callable reach the back end and be done, then closes the player's
// connection before the answer gets back. One press runs once: the back end
// holds one beacon, one seat, one deletion, and the player is told what was
// done, as the program reads it back. A request closed before it reaches the
// back end is done nowhere and still fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/matchmaking/tests/probe/crew_probe_driver.h"
#include "backend_clients.h"
#include "backend_process.h"
#include "closing_proxy.h"
#include "qt_loop.h"
#include "temp_folder.h"

namespace {

using nlohmann::json;
using veltrakin::testing::BackendOptions;
using veltrakin::testing::BackendProcess;
using veltrakin::testing::ClosingProxy;
using veltrakin::testing::CrewProbe;
using veltrakin::testing::ProbeHosts;
using veltrakin::testing::TempFolder;
namespace fs = google::firestore::v1;

// The probe's command that signs in the seeded player whom each test drives through the probe; its
// arguments are one JSON array, as the probe's reader expects.
constexpr const char* kAyla = R"(signInWithEmail ["ayla@demo.veltrakin.test","demo-pass-1"])";

// Signs the probe in and waits for the board; the player's user id.
std::string signIn(CrewProbe& probe, const std::string& command) {
    probe.send(command);
    // The default `json("failed")` makes a reply without an `ok` member a mismatch. A void success
    // arrives as `{"ok": null}` and compares equal.
    EXPECT_EQ(probe.outcome("signInWithEmail").value("ok", json("failed")), json(nullptr));
    // The sign-in outcome can come before the board has loaded, so this waits for a state naming a
    // user with `listingsLoaded`. When none comes, the empty id returned makes the caller's ASSERT
    // stop the test.
    const json state = probe.state(
        [](const json& s) { return !s["user"].is_null() && s.value("listingsLoaded", false); });
    return state.is_null() ? "" : state["user"].value("uid", "");
}

std::vector<fs::Document> beaconsOf(BackendProcess& backend, const std::string& uid) {
    // Asks the back end directly for the listings whose `posterUid` is the player, so the test
    // sees what was stored rather than what the probe reports.
    return veltrakin::testing::queryAsOwner(backend, "listings", "posterUid",
                                            fs::StructuredQuery::FieldFilter::EQUAL, uid);
}

// The last part of a document's name.
std::string idOf(const fs::Document& doc) {
    // For a name ending in ".../listings/abc" this gives "abc". A name with no slash gives npos +
    // 1 = 0, which is the whole name.
    return doc.name().substr(doc.name().rfind('/') + 1);
}

fs::Document documentAt(BackendProcess& backend, const std::string& path) {
    auto doc = veltrakin::testing::getAsOwner(backend, path);
    // A missing document fails the check but still returns an empty document, so the comparisons
    // that follow report their own mismatches.
    EXPECT_TRUE(doc.has_value()) << path;
    return doc.value_or(fs::Document());
}

// How many times the session lists the player.
long seatsOf(BackendProcess& backend, const std::string& matchId, const std::string& uid) {
    const auto members =
        veltrakin::testing::textsOf(documentAt(backend, "matches/" + matchId), "memberUids");
    // Counting rather than testing membership shows a seat taken twice as 2.
    return std::count(members.begin(), members.end(), uid);
}

// Members are built in declaration order. The proxy needs the back end's functions port, and the
// probe needs both; only the probe's functions traffic goes through the proxy. Destruction runs in
// reverse, so the probe stops first.
struct World {
    BackendProcess backend{BackendOptions{.seedFile = BackendProcess::demoSeed()}};
    ClosingProxy proxy{backend.functions()};
    TempFolder home;
    CrewProbe probe{backend, home, ProbeHosts{.functions = proxy.address()}};
};

// Ayla's beacon that asks for approval, with Bront's request to join it.
struct AskedBeacon {
    // The fields stay empty when a step fails, which the callers assert on.
    std::string listingId;
    std::string requestId;
    veltrakin::testing::Player bront;
};

AskedBeacon askToJoin(World& world) {
    AskedBeacon asked;
    // Requiring approval makes the requester's join produce a request rather than a seat.
    world.probe.send(
        R"(post [{"activity":"cargo","language":"fr","headcount":3,"requiresApproval":true}])");
    const json posted = world.probe.outcome("post");
    EXPECT_TRUE(posted["ok"].is_string()) << posted.dump();
    asked.listingId = posted.value("ok", "");
    // The requester signs in and joins straight against the back end. Only the beacon owner's side
    // goes through the probe and the proxy, so the requester's joinMatch is never dropped.
    asked.bront =
        veltrakin::testing::signIn(world.backend, "bront@demo.veltrakin.test", "demo-pass-2");
    const json joined = veltrakin::testing::call(world.backend, "joinMatch",
                                                 {{"listingId", asked.listingId}}, asked.bront);
    EXPECT_EQ(joined.value("outcome", ""), "requestSent") << joined.dump();
    // The request reaches the owner only through the probe's listener, so this waits for a state
    // whose `requestsForMe` is not empty. Its first entry is taken, since exactly one player
    // asked.
    const json state = world.probe.state([](const json& s) { return !s["requestsForMe"].empty(); });
    EXPECT_FALSE(state.is_null());
    if (!state.is_null()) {
        asked.requestId = state["requestsForMe"][0]["id"];
    }
    return asked;
}

// Eko's demo beacon, which seats whoever joins at once.
std::string ekosBeacon(World& world) {
    // Signs in the seeded owner only to learn its uid; exactly one seeded beacon is expected.
    const auto eko =
        veltrakin::testing::signIn(world.backend, "eko@demo.veltrakin.test", "demo-pass-5");
    const auto beacons = beaconsOf(world.backend, eko.uid);
    EXPECT_EQ(beacons.size(), 1U);
    return beacons.empty() ? "" : idOf(beacons.front());
}

TEST(CrewProbeLostAnswer, APostWhoseAnswerIsLostRaisesOneBeaconAndReportsIt) {
    veltrakin::testing::ensureQtApp();  // for QProcess
    // The proxy is willing to drop one answer or three. In both rounds `dropped() == 1` then shows
    // that the probe sent the request once and did not resend it after the lost answer.
    for (int drops : {1, 3}) {
        SCOPED_TRACE(std::to_string(drops) + " answers dropped");
        World world;
        // `ready` waits up to a minute for the probe's ready line; a failed start ends the round
        // here.
        ASSERT_TRUE(world.probe.ready());
        const std::string uid = signIn(world.probe, kAyla);
        ASSERT_FALSE(uid.empty());

        // The proxy is armed only after sign-in, so only the createListing call loses its answer.
        world.proxy.dropAnswers(drops, "/createListing");
        world.probe.send(R"(post [{"activity":"cargo","language":"fr","headcount":3}])");
        const json posted = world.probe.outcome("post");
        EXPECT_EQ(world.proxy.dropped(), 1) << "sent once";
        const auto beacons = beaconsOf(world.backend, uid);
        // The back end holds exactly one beacon. The reported id must equal that beacon's,
        // although the answer carrying it never arrived.
        ASSERT_EQ(beacons.size(), 1U);
        EXPECT_EQ(posted.value("ok", json("failed")), json(idOf(beacons.front())))
            << "the post reports the beacon it raised: " << posted.dump();
        // The board shows the beacon, so the limit holds at the next press.
        EXPECT_FALSE(
            world.probe.state([](const json& s) { return s.value("activeBeaconCount", 0) == 1; })
                .is_null());
    }
}

TEST(CrewProbeLostAnswer, APostThatNeverArrivedFailsAndRaisesNothing) {
    veltrakin::testing::ensureQtApp();
    World world;
    ASSERT_TRUE(world.probe.ready());
    const std::string uid = signIn(world.probe, kAyla);
    ASSERT_FALSE(uid.empty());

    // Refusing closes the request before it reaches the back end, so nothing is created.
    world.proxy.refuse("/createListing");
    world.probe.send(R"(post [{"activity":"cargo","language":"fr","headcount":3}])");
    const json posted = world.probe.outcome("post");
    EXPECT_EQ(posted.value("error", ""), "internal") << posted.dump();
    EXPECT_GT(world.proxy.refused(), 0);
    EXPECT_TRUE(beaconsOf(world.backend, uid).empty());
    // `lastState` awaits no new notification. The default -1 tells a missing field apart from a
    // count of 0.
    EXPECT_EQ(world.probe.lastState().value("activeBeaconCount", -1), 0);
}

// Approving and denying, answered or never arrived: what the player is told,
// and what the back end holds.
TEST(CrewProbeLostAnswer, ADecisionIsReportedAsTheBackEndMadeIt) {
    veltrakin::testing::ensureQtApp();
    // Each row is a decision and whether its request reaches the back end. For example, an
    // approval that arrives leaves the request "approved" with 1 seat, while a refused one leaves
    // it "pending" with 0 seats.
    struct Case {
        const char* op;
        bool arrives;
        const char* status;  // of the request afterwards
        long seats;          // the requester's in the session afterwards
    };
    for (const Case& c :
         {Case{"approveMatch", true, "approved", 1}, Case{"approveMatch", false, "pending", 0},
          Case{"denyMatch", true, "denied", 0}, Case{"denyMatch", false, "pending", 0}}) {
        SCOPED_TRACE(std::string(c.op) + (c.arrives ? ", answer lost" : ", never arrived"));
        // A fresh World per row keeps the back end's state from leaking between rows.
        World world;
        ASSERT_TRUE(world.probe.ready());
        ASSERT_FALSE(signIn(world.probe, kAyla).empty());
        const AskedBeacon asked = askToJoin(world);
        ASSERT_FALSE(asked.requestId.empty());

        if (c.arrives) {
            // The proxy path is "/" followed by the operation, e.g. "/approveMatch".
            world.proxy.dropAnswers(1, std::string("/") + c.op);
        } else {
            world.proxy.refuse(std::string("/") + c.op);
        }
        // Builds a command such as `approveMatch ["<request id>"]`.
        world.probe.send(std::string(c.op) + " [\"" + asked.requestId + "\"]");
        const json decided = world.probe.outcome(c.op);
        if (c.arrives) {
            EXPECT_EQ(world.proxy.dropped(), 1);
            // Only the presence of `ok` is checked, since a void success carries null.
            EXPECT_TRUE(decided.contains("ok")) << decided.dump();
        } else {
            EXPECT_GT(world.proxy.refused(), 0);
            EXPECT_EQ(decided.value("error", ""), "internal") << decided.dump();
        }
        // The request's status is read from the back end, not from the probe.
        EXPECT_EQ(veltrakin::testing::textOf(
                      documentAt(world.backend, "matchRequests/" + asked.requestId), "status"),
                  c.status);
        // An approval seats the requester exactly once. A denial, or a decision that never
        // arrived, leaves no seat.
        EXPECT_EQ(seatsOf(world.backend, asked.listingId, asked.bront.uid), c.seats);
    }
}

TEST(CrewProbeLostAnswer, AJoinWhoseAnswerIsLostReportsTheSeatItTook) {
    veltrakin::testing::ensureQtApp();
    World world;
    ASSERT_TRUE(world.probe.ready());
    const std::string uid = signIn(world.probe, kAyla);
    ASSERT_FALSE(uid.empty());
    // Joining a beacon that seats at once gives an outcome that carries a voice channel.
    const std::string listingId = ekosBeacon(world);
    ASSERT_FALSE(listingId.empty());

    world.proxy.dropAnswers(1, "/joinMatch");
    world.probe.send("joinMatch [\"" + listingId + "\"]");
    const json joined = world.probe.outcome("joinMatch");
    EXPECT_EQ(world.proxy.dropped(), 1);
    // The session document shares the listing's id under `matches/`.
    const fs::Document session = documentAt(world.backend, "matches/" + listingId);
    // The outcome must name the voice channel the back end stored, although the answer carrying it
    // was lost.
    EXPECT_EQ(joined.value("ok", json()),
              json({{"outcome", "channelReady"},
                    {"voiceChannelId", veltrakin::testing::textOf(session, "voiceChannelId")}}))
        << joined.dump();
    // Exactly one seat for the player.
    EXPECT_EQ(seatsOf(world.backend, listingId, uid), 1);
}

TEST(CrewProbeLostAnswer, ALeaveWhoseAnswerIsLostReportsItDone) {
    veltrakin::testing::ensureQtApp();
    World world;
    ASSERT_TRUE(world.probe.ready());
    const std::string uid = signIn(world.probe, kAyla);
    ASSERT_FALSE(uid.empty());
    const std::string listingId = ekosBeacon(world);
    ASSERT_FALSE(listingId.empty());
    // This join runs with the proxy unarmed, so the player holds a seat to leave.
    world.probe.send("joinMatch [\"" + listingId + "\"]");
    ASSERT_EQ(world.probe.outcome("joinMatch")["ok"].value("outcome", ""), "channelReady");

    world.proxy.dropAnswers(1, "/leaveMatch");
    world.probe.send("leaveMatch [\"" + listingId + "\"]");
    const json left = world.probe.outcome("leaveMatch");
    EXPECT_EQ(world.proxy.dropped(), 1);
    EXPECT_TRUE(left.contains("ok")) << left.dump();
    // The player's seat is gone from the session.
    EXPECT_EQ(seatsOf(world.backend, listingId, uid), 0);
}

TEST(CrewProbeLostAnswer, AReListWhoseAnswerIsLostReportsItDone) {
    veltrakin::testing::ensureQtApp();
    World world;
    ASSERT_TRUE(world.probe.ready());
    const std::string uid = signIn(world.probe, kAyla);
    ASSERT_FALSE(uid.empty());
    // The beacon is posted and closed first, so relistMatch has a closed beacon to reopen.
    world.probe.send(R"(post [{"activity":"cargo","language":"fr","headcount":3}])");
    const json posted = world.probe.outcome("post");
    ASSERT_TRUE(posted["ok"].is_string()) << posted.dump();
    const std::string listingId = posted["ok"];
    world.probe.send("close [\"" + listingId + "\"]");
    ASSERT_TRUE(world.probe.outcome("close").contains("ok"));

    world.proxy.dropAnswers(1, "/relistMatch");
    world.probe.send("relistMatch [\"" + listingId + "\"]");
    const json relisted = world.probe.outcome("relistMatch");
    EXPECT_EQ(world.proxy.dropped(), 1);
    EXPECT_TRUE(relisted.contains("ok")) << relisted.dump();
    // The back end shows the beacon recruiting again.
    EXPECT_EQ(
        veltrakin::testing::textOf(documentAt(world.backend, "listings/" + listingId), "status"),
        "recruiting");
}

TEST(CrewProbeLostAnswer, ADeletionWhoseAnswerIsLostSignsOutOfTheDeletedAccount) {
    veltrakin::testing::ensureQtApp();
    World world;
    ASSERT_TRUE(world.probe.ready());
    ASSERT_FALSE(signIn(world.probe, kAyla).empty());

    world.proxy.dropAnswers(1, "/deleteAccount");
    world.probe.send("deleteAccount []");
    const json deleted = world.probe.outcome("deleteAccount");
    EXPECT_TRUE(deleted.contains("ok")) << deleted.dump();
    EXPECT_EQ(world.proxy.dropped(), 1);
    // Waits for a state with no user, meaning the probe dropped the session of the deleted
    // account.
    EXPECT_FALSE(world.probe.state([](const json& s) { return s["user"].is_null(); }).is_null());
    // A direct password sign-in against the back end; a 400 status means it was rejected.
    const auto reply = veltrakin::testing::identity(
        world.backend, "signInWithPassword",
        {{"email", "ayla@demo.veltrakin.test"}, {"password", "demo-pass-1"}});
    EXPECT_EQ(reply.status, 400) << "the account is gone: " << reply.body;
}

// The same press whose request never reached the back end: the account is
// still there, and the deletion fails as it did.
TEST(CrewProbeLostAnswer, ADeletionThatNeverArrivedFailsAndKeepsThePlayerSignedIn) {
    veltrakin::testing::ensureQtApp();
    World world;
    ASSERT_TRUE(world.probe.ready());
    ASSERT_FALSE(signIn(world.probe, kAyla).empty());

    world.proxy.refuse("/deleteAccount");
    world.probe.send("deleteAccount []");
    const json deleted = world.probe.outcome("deleteAccount");
    EXPECT_EQ(deleted.value("error", ""), "internal") << deleted.dump();
    EXPECT_GT(world.proxy.refused(), 0);
    // The probe still reports the signed-in user after the failed deletion.
    EXPECT_FALSE(world.probe.lastState()["user"].is_null());
    // Signs in again straight against the back end, using the account that the refused deletion
    // left in place.
    veltrakin::testing::signIn(world.backend, "ayla@demo.veltrakin.test", "demo-pass-1");
}

}  // namespace
