// crew-probe with a proxy in front of the back end's functions port that
// lets a callable reach the back end and be done, then closes the player's
// connection before the answer gets back. One press runs once: the back end
// holds one beacon, one seat, one deletion, and the player is told what the
// program can know.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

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

constexpr const char* kAyla = R"(signInWithEmail ["ayla@demo.veltrakin.test","demo-pass-1"])";

// Signs the probe in and waits for the board; the player's user id.
std::string signIn(CrewProbe& probe, const std::string& command) {
    probe.send(command);
    EXPECT_EQ(probe.outcome("signInWithEmail").value("ok", json("failed")), json(nullptr));
    const json state = probe.state(
        [](const json& s) { return !s["user"].is_null() && s.value("listingsLoaded", false); });
    return state.is_null() ? "" : state["user"].value("uid", "");
}

int beaconsOf(BackendProcess& backend, const std::string& uid) {
    return static_cast<int>(
        veltrakin::testing::queryAsOwner(backend, "listings", "posterUid",
                                         fs::StructuredQuery::FieldFilter::EQUAL, uid)
            .size());
}

struct World {
    BackendProcess backend{BackendOptions{.seedFile = BackendProcess::demoSeed()}};
    ClosingProxy proxy{backend.functions()};
    TempFolder home;
    CrewProbe probe{backend, home, ProbeHosts{.functions = proxy.address()}};
};

TEST(CrewProbeLostAnswer, APostWhoseAnswerIsLostRaisesOneBeacon) {
    veltrakin::testing::ensureQtApp();  // for QProcess
    for (int drops : {1, 3}) {
        SCOPED_TRACE(std::to_string(drops) + " answers dropped");
        World world;
        ASSERT_TRUE(world.probe.ready());
        const std::string uid = signIn(world.probe, kAyla);
        ASSERT_FALSE(uid.empty());

        world.proxy.dropAnswers(drops, "/createListing");
        world.probe.send(R"(post [{"activity":"cargo","language":"fr","headcount":3}])");
        const json posted = world.probe.outcome("post");
        EXPECT_EQ(posted.value("error", ""), "internal") << posted.dump();
        EXPECT_EQ(world.proxy.dropped(), 1) << "sent once";
        EXPECT_EQ(beaconsOf(world.backend, uid), 1);
        // The board shows the beacon, so the limit holds at the next press.
        EXPECT_FALSE(
            world.probe.state([](const json& s) { return s.value("activeBeaconCount", 0) == 1; })
                .is_null());
    }
}

TEST(CrewProbeLostAnswer, AnApprovalWhoseAnswerIsLostSeatsTheRequesterOnce) {
    veltrakin::testing::ensureQtApp();
    World world;
    ASSERT_TRUE(world.probe.ready());
    ASSERT_FALSE(signIn(world.probe, kAyla).empty());
    world.probe.send(
        R"(post [{"activity":"cargo","language":"fr","headcount":3,"requiresApproval":true}])");
    const json posted = world.probe.outcome("post");
    ASSERT_TRUE(posted["ok"].is_string()) << posted.dump();
    const std::string listingId = posted["ok"];

    auto bront =
        veltrakin::testing::signIn(world.backend, "bront@demo.veltrakin.test", "demo-pass-2");
    const json joined =
        veltrakin::testing::call(world.backend, "joinMatch", {{"listingId", listingId}}, bront);
    ASSERT_EQ(joined.value("outcome", ""), "requestSent") << joined.dump();
    const json asked = world.probe.state([](const json& s) { return !s["requestsForMe"].empty(); });
    ASSERT_FALSE(asked.is_null());
    const std::string requestId = asked["requestsForMe"][0]["id"];

    world.proxy.dropAnswers(1, "/approveMatch");
    world.probe.send("approveMatch [\"" + requestId + "\"]");
    const json approved = world.probe.outcome("approveMatch");
    EXPECT_EQ(approved.value("error", ""), "internal")
        << "no answer came; the second run said the request was no longer pending: "
        << approved.dump();
    EXPECT_EQ(world.proxy.dropped(), 1);
    // Done once: the request is gone from the player's list and the
    // requester holds a seat.
    EXPECT_FALSE(world.probe
                     .state([&](const json& s) {
                         if (!s["requestsForMe"].empty()) {
                             return false;
                         }
                         for (const auto& match : s["myMatches"]) {
                             for (const auto& member : match["memberUids"]) {
                                 if (member == bront.uid) {
                                     return true;
                                 }
                             }
                         }
                         return false;
                     })
                     .is_null());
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
    EXPECT_FALSE(world.probe.state([](const json& s) { return s["user"].is_null(); }).is_null());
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
    EXPECT_FALSE(world.probe.lastState()["user"].is_null());
    veltrakin::testing::signIn(world.backend, "ayla@demo.veltrakin.test", "demo-pass-1");
}

}  // namespace
