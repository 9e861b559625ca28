/*
 * Tests the crew callable functions against a running back end and reads the results back from the
 * listings, matches and matchRequests documents. A listing and its session in matches share one
 * id, and the tests check that they stay in step: the listing's status of recruiting, inSession or
 * closed is mirrored into the match's listingStatus. Each case signs up and Discord-links its own
 * players with distinct addresses, because the suite's process and clock are shared by every case.
 * Time-dependent cases advance that clock and refresh their players' tokens before calling again.
 */
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "backend_suite.h"

using namespace veltrakin::testing;

namespace {

// A valid beacon: ttlHours 3 gives the 3 * 3600-second term the tests check, and approval true
// turns joins into requests.
json newBeacon(int headcount, bool approval = false) {
    return {{"activity", "cargo"}, {"role", "Convoi / hauling"},
            {"language", "fr/en"}, {"beaconType", "activity"},
            {"reward", nullptr},   {"headcount", headcount},
            {"system", "Stanton"}, {"note", "Run"},
            {"ttlHours", 3},       {"requiresApproval", approval}};
}

// Starts from a valid beacon, so only the headcount can make a case fail.
json withHeadcount(const json& headcount) {
    json beacon = newBeacon(3);
    beacon["headcount"] = headcount;
    return beacon;
}

class CrewFunctions : public BackendSuite {
  protected:
    // Posting needs a linked player: an unlinked one gets FAILED_PRECONDITION from createListing.
    Player linked(const std::string& email) {
        Player p = signUp(*backend, email);
        linkDiscord(*backend, p);
        return p;
    }
    // Returns the new listing's id, which is also the id of its match.
    std::string post(const Player& poster, int headcount, bool approval = false) {
        return call(*backend, "createListing", newBeacon(headcount, approval), poster)["id"];
    }
    // A missing document fails the case and gives back an empty Document.
    fs::Document doc(const std::string& path) {
        auto d = getAsOwner(*backend, path);
        EXPECT_TRUE(d) << path;
        return d ? *d : fs::Document();
    }
    // Every match request whose listingId equals the given id.
    std::vector<fs::Document> requestsFor(const std::string& listingId) {
        return queryAsOwner(*backend, "matchRequests", "listingId",
                            fs::StructuredQuery::FieldFilter::EQUAL, listingId);
    }
};

TEST_F(CrewFunctions, CreateListingMakesARecruitingBeaconAndItsSession) {
    Player poster = linked("poster1@example.com");
    std::string id = post(poster, 3);
    auto l = doc("listings/" + id);
    EXPECT_EQ(textOf(l, "status"), "recruiting");
    EXPECT_EQ(textOf(l, "posterUid"), poster.uid);
    auto created = l.fields().at("createdAt").timestamp_value().seconds();
    // expiresAt minus createdAt is ttlHours times 3600, which is 3 * 3600 = 10800 seconds.
    EXPECT_EQ(l.fields().at("expiresAt").timestamp_value().seconds() - created, 3 * 3600);
    auto m = doc("matches/" + id);
    EXPECT_EQ(textsOf(m, "memberUids"), std::vector<std::string>{poster.uid});
    EXPECT_EQ(textOf(m, "status"), "open");
    EXPECT_EQ(textOf(m, "listingStatus"), "recruiting");
    // The session starts with the poster as its only member and already has a voice channel.
    EXPECT_FALSE(textOf(m, "voiceChannelId").empty());
}

TEST_F(CrewFunctions, CallableErrorsUseCanonicalStatuses) {
    Player plain = signUp(*backend, "plain@example.com");
    Player poster = linked("poster2@example.com");
    // Each case pairs an HTTP status with the canonical text in error.status: a missing,
    // unreadable or bad-header token gives 401, an unlinked caller gets 400 FAILED_PRECONDITION, a
    // headcount of 99, a real, beyond 64 bits or an object gets 400 INVALID_ARGUMENT, and an
    // unknown listing or function gets 404.
    struct Case {
        const char* name;
        json data;
        std::string token;
        int http;
        const char* status;
    } cases[] = {
        {"createListing", newBeacon(3), "", 401, "UNAUTHENTICATED"},
        {"createListing", newBeacon(3), "garbage", 401, "UNAUTHENTICATED"},
        {"createListing", newBeacon(3),
         base64Url(R"({"alg":7})") + "." + base64Url(R"({"sub":"x"})") + "." + base64Url("sig"),
         401, "UNAUTHENTICATED"},
        {"createListing", newBeacon(3), plain.idToken, 400, "FAILED_PRECONDITION"},
        {"createListing", newBeacon(99), poster.idToken, 400, "INVALID_ARGUMENT"},
        // Reals and integers beyond 64 bits are refused, not converted.
        {"createListing", withHeadcount(json(1e19)), poster.idToken, 400, "INVALID_ARGUMENT"},
        {"createListing", withHeadcount(json(-1e19)), poster.idToken, 400, "INVALID_ARGUMENT"},
        {"createListing", withHeadcount(json(18446744073709551615ull)), poster.idToken, 400,
         "INVALID_ARGUMENT"},
        {"createListing", withHeadcount(json(2.5)), poster.idToken, 400, "INVALID_ARGUMENT"},
        {"createListing", withHeadcount({{"@type", 5}, {"value", "3"}}), poster.idToken, 400,
         "INVALID_ARGUMENT"},
        {"joinMatch", {{"listingId", "nope"}}, poster.idToken, 404, "NOT_FOUND"},
        {"beginDiscordLink", {{"platform", "web"}}, poster.idToken, 400, "INVALID_ARGUMENT"},
        {"noSuchFunction", nullptr, poster.idToken, 404, "NOT_FOUND"},
    };
    for (const auto& c : cases) {
        auto r = callable(*backend, c.name, c.data, c.token);
        EXPECT_EQ(r.status, c.http) << c.name << " " << r.body;
        EXPECT_EQ(r.body_json()["error"].value("status", ""), c.status) << c.name;
    }
    // The body "{}" has no data member, which callable bodies carry, and the function refuses it
    // with 400.
    auto noData =
        httpPost(backend->functions(), "/" + backend->project() + "/europe-west1/joinMatch", "{}",
                 "application/json", poster.idToken);
    EXPECT_EQ(noData.status, 400);
}

// The note's, reward's and star system's limits count characters as the
// client's form does (UTF-16 code units), not bytes: what can be typed there
// can be posted.
TEST_F(CrewFunctions, TextLimitsCountCharactersAsTheFormDoes) {
    // Builds n copies of unit: é is one UTF-16 unit in two UTF-8 bytes, and the rocket is two
    // units in four bytes.
    const auto repeat = [](const std::string& unit, std::size_t n) {
        std::string s;
        for (std::size_t i = 0; i < n; ++i) {
            s += unit;
        }
        return s;
    };
    // The limits are 1000 units for note, 200 for reward and 100 for system: 1000 é (2000 bytes)
    // pass, 500 rockets are exactly 1000 units and pass, and 501 rockets are 1002 units and fail.
    struct Case {
        const char* key;
        std::string text;
        bool accepted;
    } cases[] = {
        {"note", repeat("é", 600), true},
        {"note", repeat("é", 1000), true},
        {"note", repeat("x", 1001), false},
        {"note", repeat("\U0001F680", 500), true},  // two units each
        {"note", repeat("\U0001F680", 501), false},
        {"reward", repeat("é", 200), true},
        {"reward", repeat("x", 201), false},
        {"system", repeat("ö", 100), true},
        {"system", repeat("x", 101), false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " of " + std::to_string(c.text.size()) + " bytes");
        // Each case has a fresh poster, since a poster may keep only one active beacon.
        Player poster = linked("limits" + std::to_string(n++) + "@example.com");
        json beacon = newBeacon(3);
        beacon[c.key] = c.text;
        auto r = callable(*backend, "createListing", beacon, poster.idToken);
        if (!c.accepted) {
            EXPECT_EQ(r.status, 400) << r.body;
            EXPECT_EQ(r.body_json()["error"].value("status", ""), "INVALID_ARGUMENT");
            continue;
        }
        ASSERT_EQ(r.status, 200) << r.body;
        const std::string id = r.body_json()["result"]["id"];
        // An accepted text is stored byte for byte.
        EXPECT_EQ(textOf(doc("listings/" + id), c.key), c.text);
    }
}

TEST_F(CrewFunctions, JoinFillsSeatsThenAnswersFull) {
    Player poster = linked("poster3@example.com");
    Player a = linked("a3@example.com");
    Player c = linked("c3@example.com");
    // The headcount of 2 includes the poster, leaving one seat: a takes it and c finds the beacon
    // full.
    std::string id = post(poster, 2);
    auto joined = call(*backend, "joinMatch", {{"listingId", id}}, a);
    EXPECT_EQ(joined["outcome"], "channelReady");
    EXPECT_EQ(joined["voiceChannelId"], textOf(doc("matches/" + id), "voiceChannelId"));
    EXPECT_EQ(call(*backend, "joinMatch", {{"listingId", id}}, c)["outcome"], "full");
    // With every seat taken the listing moves to inSession, and the match mirrors it.
    EXPECT_EQ(textOf(doc("listings/" + id), "status"), "inSession");
    EXPECT_EQ(textOf(doc("matches/" + id), "listingStatus"), "inSession");

    // A member leaves: the seat is free again; the poster re-lists.
    call(*backend, "leaveMatch", {{"matchId", id}}, a);
    EXPECT_EQ(textsOf(doc("matches/" + id), "memberUids"), std::vector<std::string>{poster.uid});
    call(*backend, "relistMatch", {{"listingId", id}}, poster);
    EXPECT_EQ(textOf(doc("listings/" + id), "status"), "recruiting");
    EXPECT_EQ(textOf(doc("matches/" + id), "listingStatus"), "recruiting");
    // Only the poster may re-list; another member gets 403.
    EXPECT_EQ(callable(*backend, "relistMatch", {{"listingId", id}}, a.idToken).status, 403);
}

// However the seated players go, the seats they leave make the beacon recruit
// again: one who found it full before now gets a seat.
TEST_F(CrewFunctions, SeatsThatFreeUpMakeTheBeaconRecruitAgain) {
    using Free = std::function<void(const std::string& id, const Player& poster,
                                    const std::vector<Player>& seated)>;
    // Three ways of emptying the seats, each run on its own beacon.
    struct Case {
        const char* name;
        Free free;
    } const cases[] = {
        {"they leave",
         [&](const std::string& id, const Player&, const std::vector<Player>& seated) {
             for (const auto& p : seated) {
                 call(*backend, "leaveMatch", {{"matchId", id}}, p);
             }
         }},
        {"the poster frees the absent seats",
         [&](const std::string& id, const Player& poster, const std::vector<Player>& seated) {
             std::string channel = textOf(doc("matches/" + id), "voiceChannelId");
             for (const auto& p : seated) {
                 backend->setVoicePresence(channel, p.uid, false);
             }
             // removed counts the two seats whose players were marked absent from the voice
             // channel.
             EXPECT_EQ(call(*backend, "freeAbsentSeats", {{"matchId", id}}, poster)["removed"], 2);
         }},
        {"they delete their accounts",
         [&](const std::string&, const Player&, const std::vector<Player>& seated) {
             for (const auto& p : seated) {
                 call(*backend, "deleteAccount", nullptr, p);
             }
         }},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string tag = "free" + std::to_string(++n);
        Player poster = linked(tag + "-poster@example.com");
        Player late = linked(tag + "-late@example.com");
        std::vector<Player> seated = {linked(tag + "-a@example.com"),
                                      linked(tag + "-b@example.com")};
        // A headcount of 3 is filled by the poster and the two seated players, so late is turned
        // away.
        std::string id = post(poster, 3);
        for (const auto& p : seated) {
            ASSERT_EQ(call(*backend, "joinMatch", {{"listingId", id}}, p)["outcome"],
                      "channelReady");
        }
        ASSERT_EQ(call(*backend, "joinMatch", {{"listingId", id}}, late)["outcome"], "full");
        ASSERT_EQ(textOf(doc("listings/" + id), "status"), "inSession");

        // Each way of freeing must leave only the poster, after which the listing recruits again
        // and late gets a seat.
        c.free(id, poster, seated);
        EXPECT_EQ(textsOf(doc("matches/" + id), "memberUids"),
                  std::vector<std::string>{poster.uid});
        EXPECT_EQ(textOf(doc("listings/" + id), "status"), "recruiting");
        EXPECT_EQ(textOf(doc("matches/" + id), "listingStatus"), "recruiting");
        EXPECT_EQ(call(*backend, "joinMatch", {{"listingId", id}}, late)["outcome"],
                  "channelReady");
    }
}

// A beacon whose time ran out while it was in session does not come back on
// its own when a seat frees up; its poster re-lists it for a new term.
TEST_F(CrewFunctions, AnExpiredBeaconStaysInSessionUntilItIsRelisted) {
    Player poster = linked("poster10@example.com");
    Player a = linked("a10@example.com");
    std::string id = post(poster, 2);
    call(*backend, "joinMatch", {{"listingId", id}}, a);
    ASSERT_EQ(textOf(doc("listings/" + id), "status"), "inSession");
    // The end of the first term, kept to compare with the term the re-list gives.
    auto firstTerm = doc("listings/" + id).fields().at("expiresAt").timestamp_value().seconds();
    backend->advanceClock(3 * 3600 + 1);
    // Tokens issued before the jump are now over an hour old, so both players refresh before
    // calling.
    refresh(*backend, a);
    refresh(*backend, poster);
    call(*backend, "leaveMatch", {{"matchId", id}}, a);
    // A seat has freed up, but the expired listing stays inSession.
    EXPECT_EQ(textOf(doc("listings/" + id), "status"), "inSession");

    call(*backend, "relistMatch", {{"listingId", id}}, poster);
    auto l = doc("listings/" + id);
    EXPECT_EQ(textOf(l, "status"), "recruiting");
    // The re-list comes at least 3h+1s after creation and gives a new 3-hour term: created at 0,
    // the first end is 10800, a re-list at 10801 ends at 21601, which is over 10800 + 10800.
    EXPECT_GT(l.fields().at("expiresAt").timestamp_value().seconds(), firstTerm + 3 * 3600);
}

// A beacon closed by its poster keeps its session, with a free seat; a
// re-list of it while another of the poster's beacons is active would pass
// the limit of one.
TEST_F(CrewFunctions, ARelistBesideAnotherActiveBeaconIsRefused) {
    Player poster = linked("poster11@example.com");
    Player a = linked("a11@example.com");
    std::string closed = post(poster, 3);
    // The poster closes the beacon through a direct write that updates only the status field.
    ASSERT_TRUE(
        commit(*backend, poster.idToken,
               {updateWrite(*backend, "listings/" + closed, {{"status", "closed"}}, {"status"})})
            .ok());
    auto relist = [&](const std::string& id) {
        return callable(*backend, "relistMatch", {{"listingId", id}}, poster.idToken);
    };
    struct Case {
        const char* name;
        std::function<void(const std::string&)> other;  // makes the other beacon what the case says
    } const cases[] = {
        {"recruiting", [](const std::string&) {}},
        {"in session",
         [&](const std::string& id) {
             call(*backend, "joinMatch", {{"listingId", id}}, a);
             ASSERT_EQ(textOf(doc("listings/" + id), "status"), "inSession");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A second active beacon of the same poster, made fresh in each case.
        std::string other = call(*backend, "createListing", newBeacon(2), poster)["id"];
        c.other(other);
        auto refused = relist(closed);
        EXPECT_EQ(refused.status, 400) << refused.body;
        EXPECT_EQ(refused.body_json()["error"].value("status", ""), "FAILED_PRECONDITION");
        EXPECT_EQ(textOf(doc("listings/" + closed), "status"), "closed");
        // Once the other one is closed, the re-list goes through.
        call(*backend, "leaveMatch", {{"matchId", other}}, poster);
        auto done = relist(closed);
        EXPECT_EQ(done.status, 200) << done.body;
        EXPECT_EQ(textOf(doc("listings/" + closed), "status"), "recruiting");
        // Closes the first beacon again, so the next case starts from the same state.
        ASSERT_TRUE(commit(*backend, poster.idToken,
                           {updateWrite(*backend, "listings/" + closed, {{"status", "closed"}},
                                        {"status"})})
                        .ok());
    }
}

TEST_F(CrewFunctions, AJoinWithoutASeatIsFullAndGetsNoChannel) {
    Player poster = linked("poster9@example.com");
    Player late = linked("late9@example.com");
    std::string id = post(poster, 2);
    // Every seat is taken while the beacon still shows it recruits.
    fs::Document match = doc("matches/" + id);
    // Writes the match directly with two members for a headcount of 2 while the listing still
    // recruits, so joinMatch has to judge fullness from the members.
    json fields = {{"listingId", id},
                   {"posterUid", poster.uid},
                   {"memberUids", json::array({poster.uid, "someone"})},
                   {"voiceChannelId", textOf(match, "voiceChannelId")},
                   {"status", "open"},
                   {"headcount", 2},
                   {"listingStatus", "recruiting"}};
    put(*backend, "matches/" + id, fields);
    ASSERT_EQ(textOf(doc("listings/" + id), "status"), "recruiting");

    auto joined = call(*backend, "joinMatch", {{"listingId", id}}, late);
    EXPECT_EQ(joined["outcome"], "full") << joined.dump();
    EXPECT_FALSE(joined.contains("voiceChannelId")) << joined.dump();
    EXPECT_EQ(textsOf(doc("matches/" + id), "memberUids"),
              (std::vector<std::string>{poster.uid, "someone"}));
}

TEST_F(CrewFunctions, ApprovalFlowAndDeny) {
    Player poster = linked("poster4@example.com");
    Player a = linked("a4@example.com");
    Player c = linked("c4@example.com");
    std::string id = post(poster, 3, true);
    // With approval required, each join makes a pending request instead of taking a seat.
    EXPECT_EQ(call(*backend, "joinMatch", {{"listingId", id}}, a)["outcome"], "requestSent");
    EXPECT_EQ(call(*backend, "joinMatch", {{"listingId", id}}, c)["outcome"], "requestSent");
    auto requests = requestsFor(id);
    ASSERT_EQ(requests.size(), 2u);
    std::string aRequest, cRequest;
    for (const auto& r : requests) {
        EXPECT_EQ(textOf(r, "status"), "pending");
        EXPECT_EQ(textOf(r, "posterUid"), poster.uid);
        // The request id is the last segment of the document's name.
        std::string rid = r.name().substr(r.name().rfind('/') + 1);
        (textOf(r, "requesterUid") == a.uid ? aRequest : cRequest) = rid;
        if (textOf(r, "requesterUid") == a.uid) {
            EXPECT_EQ(textOf(r, "requesterUsername"), "a4");
        }
    }
    // Only the poster may approve; the requester gets 403.
    EXPECT_EQ(callable(*backend, "approveMatch", {{"requestId", aRequest}}, a.idToken).status, 403);
    call(*backend, "approveMatch", {{"requestId", aRequest}}, poster);
    call(*backend, "denyMatch", {{"requestId", cRequest}}, poster);
    EXPECT_EQ(textOf(doc("matchRequests/" + aRequest), "status"), "approved");
    EXPECT_EQ(textOf(doc("matchRequests/" + cRequest), "status"), "denied");
    auto members = textsOf(doc("matches/" + id), "memberUids");
    EXPECT_EQ(members, (std::vector<std::string>{poster.uid, a.uid}));
    // A request that has already been approved cannot be denied: 400.
    EXPECT_EQ(callable(*backend, "denyMatch", {{"requestId", aRequest}}, poster.idToken).status,
              400);
}

TEST_F(CrewFunctions, PosterLeavingClosesTheSessionAndFreeAbsentSeats) {
    Player poster = linked("poster5@example.com");
    Player a = linked("a5@example.com");
    Player c = linked("c5@example.com");
    std::string id = post(poster, 4);
    call(*backend, "joinMatch", {{"listingId", id}}, a);
    call(*backend, "joinMatch", {{"listingId", id}}, c);
    std::string channel = textOf(doc("matches/" + id), "voiceChannelId");
    // Only c is marked absent, so freeAbsentSeats removes one seat and a keeps theirs.
    backend->setVoicePresence(channel, c.uid, false);
    EXPECT_EQ(call(*backend, "freeAbsentSeats", {{"matchId", id}}, poster)["removed"], 1);
    EXPECT_EQ(textsOf(doc("matches/" + id), "memberUids"),
              (std::vector<std::string>{poster.uid, a.uid}));

    // When the poster leaves, the session closes: its members are emptied, its channel is cleared
    // and the listing is closed.
    call(*backend, "leaveMatch", {{"matchId", id}}, poster);
    auto m = doc("matches/" + id);
    EXPECT_EQ(textOf(m, "status"), "closed");
    EXPECT_TRUE(textsOf(m, "memberUids").empty());
    EXPECT_EQ(textOf(m, "voiceChannelId"), "");
    EXPECT_EQ(textOf(doc("listings/" + id), "status"), "closed");
}

TEST_F(CrewFunctions, ManyConcurrentJoinsNeverExceedTheHeadcount) {
    Player poster = linked("poster6@example.com");
    std::vector<Player> joiners;
    for (int i = 0; i < 12; ++i) {
        joiners.push_back(linked("j6-" + std::to_string(i) + "@example.com"));
    }
    std::string id = post(poster, 5);
    // ready works as a start barrier, so the twelve joins reach the back end at about the same
    // time.
    std::atomic<int> ready{0}, seated{0}, full{0};
    std::vector<std::thread> threads;
    for (const auto& j : joiners) {
        // Each thread takes a copy of its token, while the id, the back end and the counters are
        // shared by reference.
        threads.emplace_back([&, token = j.idToken] {
            ++ready;
            while (ready.load() < static_cast<int>(joiners.size())) {
                std::this_thread::yield();
            }
            auto r = callable(*backend, "joinMatch", {{"listingId", id}}, token);
            // Any outcome other than channelReady, an error reply included, counts as full.
            std::string outcome = r.body_json()["result"].value("outcome", "");
            (outcome == "channelReady" ? seated : full)++;
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    // A headcount of 5 less the poster leaves 4 seats for 12 joiners: 4 seated, 8 full and 5
    // members.
    EXPECT_EQ(seated.load(), 4);
    EXPECT_EQ(full.load(), 8);
    EXPECT_EQ(textsOf(doc("matches/" + id), "memberUids").size(), 5u);
}

TEST_F(CrewFunctions, ExpiredBeaconsLeaveTheOpenQuery) {
    Player poster = linked("poster7@example.com");
    Player a = linked("a7@example.com");
    std::string id = post(poster, 3);
    // A listen stream on target 3, the open-listings query.
    Listener l(*backend);
    l.add(openListingsTarget(*backend, 3));
    // Waits for the first snapshot, so the listing is known to be in the query before the clock
    // moves.
    std::size_t at = l.waitForSnapshot(0);
    ASSERT_TRUE(l.documents(3).count(documentName(*backend, "listings/" + id)));
    // Jumps past the three-hour term; the listing must then drop out of target 3 with no further
    // request.
    backend->advanceClock(3 * 3600 + 1);
    EXPECT_TRUE(l.waitUntil([&](const auto& rs) {
        return !Listener::documentsIn(rs, 3).count(documentName(*backend, "listings/" + id));
    }));
    (void)at;
    EXPECT_EQ(textOf(doc("listings/" + id), "status"), "closed");
    EXPECT_EQ(textOf(doc("matches/" + id), "listingStatus"), "closed");
    // a's token predates the jump, so a refreshes first; the join is then refused with 400 because
    // the listing is closed.
    refresh(*backend, a);
    EXPECT_EQ(callable(*backend, "joinMatch", {{"listingId", id}}, a.idToken).status, 400);
}

TEST_F(CrewFunctions, DeleteAccountRemovesTheAccountAndItsSeats) {
    Player poster = linked("poster8@example.com");
    Player a = linked("a8@example.com");
    std::string id = post(poster, 3);
    call(*backend, "joinMatch", {{"listingId", id}}, a);
    // deleteAccount answers with a null result.
    EXPECT_TRUE(call(*backend, "deleteAccount", nullptr, a).is_null());
    EXPECT_EQ(textsOf(doc("matches/" + id), "memberUids"), std::vector<std::string>{poster.uid});
    auto r =
        httpPost(backend->auth(), "/securetoken.googleapis.com/v1/token",
                 formEncode({{"grant_type", "refresh_token"}, {"refresh_token", a.refreshToken}}),
                 "application/x-www-form-urlencoded");
    // The deleted account's refresh token is refused with 400.
    EXPECT_EQ(r.status, 400);
    // Its ID token is still well signed and unexpired, but stands for nobody.
    auto c = callable(*backend, "createListing", newBeacon(3), a.idToken);
    EXPECT_EQ(c.status, 401) << c.body;
    EXPECT_EQ(c.body_json()["error"].value("status", ""), "UNAUTHENTICATED");
}

TEST(CrewFunctionsAccounts, TokensOfADisabledAccountAreRefused) {
    auto dir = std::filesystem::path(::testing::TempDir()) / "disabled-account";
    // Clears anything left in the directory, so the process starts with no accounts.
    std::filesystem::remove_all(dir);
    // A data directory of its own keeps the accounts file across stop and start.
    BackendProcess b({.dataDir = dir.string()});
    Player p = signUp(b, "soon-off@example.com");
    linkDiscord(b, p);
    // The process is stopped cleanly before accounts.json is read and edited.
    ASSERT_EQ(b.stop(), 0);
    // The account is disabled while the back end is down; the signing key stays.
    auto file = dir / "accounts.json";
    std::ifstream in(file);
    json accounts = json::parse(in);
    in.close();
    // Marks every account in the file disabled; this process has only the one account.
    for (auto& a : accounts["accounts"]) {
        a["disabled"] = true;
    }
    std::ofstream(file) << accounts.dump();
    // start() reuses the same data directory, so the old ID token, still signed with the kept key,
    // stands for a disabled account and is refused with 401.
    b.start();
    auto c = callable(b, "createListing", newBeacon(3), p.idToken);
    EXPECT_EQ(c.status, 401) << c.body;
    EXPECT_EQ(c.body_json()["error"].value("status", ""), "UNAUTHENTICATED");
}

}  // namespace
