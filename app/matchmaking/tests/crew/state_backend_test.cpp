// The matchmaking state over the real repositories and the local back end.
// A small fake identity service says who is signed in, in step with the
// application's Authentication client; every change of the lists comes back
// through the Firestore listeners.
// g++ 12 reports a false maybe-uninitialized inside std::variant of the
// stream events of record lists.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

#include <nlohmann/json.hpp>

#include "app/matchmaking/matchmaking_state.h"
#include "app_backend.h"
#include "crew_fakes.h"

namespace veltrakin::matchmaking {
namespace {

using namespace std::chrono_literals;
namespace bt = veltrakin::testing;
using veltrakin::testing::AppBackend;

// Linear searches by id, used as the condition for pumping until a change arrives.
bool holds(const std::vector<Listing>& list, const std::string& id) {
    return std::any_of(list.begin(), list.end(), [&](const Listing& l) { return l.id == id; });
}
bool holds(const std::vector<Match>& list, const std::string& id) {
    return std::any_of(list.begin(), list.end(), [&](const Match& m) { return m.id == id; });
}

// The constructor's order matters. The player signs in to the app, and the state is built over the
// fake auth. The notification counter is added before the auth emits the uid, so the first loads
// are counted. The constructor then waits until all three lists have loaded.
class StateBackendTest : public ::testing::Test {
  protected:
    StateBackendTest() : crew(AppBackend::get()) {
        player = crew.newPlayer("state");
        crew.signInApp(player);
        state = std::make_unique<MatchmakingState>(auth, crew.matchRepository(),
                                                   crew.listingRepository());
        state->addListener([this] { ++notifications; });
        auth->emit(player.uid, "linked");
        EXPECT_TRUE(crew.pumpUntil([&] {
            return state->listingsLoaded() && state->matchesLoaded() && state->requestsLoaded();
        }));
    }
    // The state is destroyed first. The loop then runs for the full 50 ms, because the predicate
    // never holds, so pending callbacks finish before the player signs out.
    ~StateBackendTest() override {
        state.reset();
        crew.pumpUntil([] { return false; }, 50ms);
        crew.signOutApp();
    }

    AppBackend& crew;
    bt::Player player;
    // The in-class initialiser runs before the constructor body, so auth already exists when the
    // state is built from it.
    std::shared_ptr<testing::FakeAuthService> auth = std::make_shared<testing::FakeAuthService>();
    std::unique_ptr<MatchmakingState> state;
    int notifications = 0;
};

// One posted beacon and its own session count once. Another open session of the player's with
// listingStatus "inSession" adds one more, even though it is not on the board.
TEST_F(StateBackendTest, APostedBeaconAndAnOwnSessionInSessionCountAsTwoActiveBeacons) {
    NewListing beacon;
    beacon.activity = "industrie";
    beacon.role = "Minage";
    beacon.language = "fr";
    beacon.headcount = 4;
    beacon.note = "Quantanium run";
    std::string id = crew.await(state->post(beacon));

    // The posted id names both the listing and the player's session, so the test waits for it in
    // both lists.
    ASSERT_TRUE(crew.pumpUntil([&] { return holds(state->listings(), id); }));
    ASSERT_TRUE(crew.pumpUntil([&] { return holds(state->myMatches(), id); }));
    EXPECT_EQ(state->mine().size(), 1u);
    EXPECT_EQ(state->activeBeaconCount(), 1) << "its own session still recruits";

    // The language "fr" and the role text "  minage " match role "Minage", so surrounding spaces
    // and letter case are ignored. The activity "combat" then hides the beacon from visible(), but
    // visibleAllActivities() skips the activity part of the filter.
    state->setFilter({std::nullopt, "fr", "  minage "});
    EXPECT_TRUE(holds(state->visible(), id));
    state->setFilter({"combat", std::nullopt, std::nullopt});
    EXPECT_FALSE(holds(state->visible(), id));
    EXPECT_TRUE(holds(state->visibleAllActivities(), id));

    // Written straight to the back end, so it reaches the state only through the listeners. The id
    // holds the uid to keep it apart from other players' documents.
    std::string other = "insession-" + player.uid;
    crew.put("matches/" + other, {{"posterUid", player.uid},
                                  {"memberUids", {player.uid, "crew-mate"}},
                                  {"status", "open"},
                                  {"headcount", 2},
                                  {"listingStatus", "inSession"}});
    ASSERT_TRUE(crew.pumpUntil([&] { return holds(state->myMatches(), other); }));
    EXPECT_EQ(state->activeBeaconCount(), 2);

    crew.await(state->close(id));
    ASSERT_TRUE(crew.pumpUntil([&] { return !holds(state->listings(), id); }));
    // After the close, only the "inSession" session is still counted.
    EXPECT_EQ(state->activeBeaconCount(), 1);
    crew.remove("matches/" + other);
}

TEST_F(StateBackendTest, AnotherPlayerReplacesTheSessionsWithTheirOwn) {
    std::string id =
        crew.await(state->post(NewListing{"cargo", "Convoi / hauling", "en", BeaconType::activity,
                                          std::nullopt, 2, std::nullopt, "", 3h, false}));
    ASSERT_TRUE(crew.pumpUntil([&] { return holds(state->myMatches(), id); }));

    bt::Player next = crew.newPlayer("next");
    crew.signOutApp();
    crew.signInApp(next);
    auth->emit(next.uid, "linked");
    ASSERT_TRUE(crew.pumpUntil([&] { return state->user() && state->user()->uid == next.uid; }));
    // The sessions are cleared as soon as the user changes, before the new player's query has
    // loaded, and they stay empty after it loads.
    EXPECT_TRUE(state->myMatches().empty());
    ASSERT_TRUE(crew.pumpUntil([&] { return state->matchesLoaded(); }));
    EXPECT_TRUE(state->myMatches().empty()) << "the new player has no session";
    EXPECT_TRUE(state->mine().empty());
    EXPECT_TRUE(holds(state->listings(), id)) << "the beacons stay: they are everyone's";
}

TEST_F(StateBackendTest, RefreshResubscribesAndWaits300VirtualMilliseconds) {
    int before = notifications;
    auto refreshed = state->refresh();
    refreshed.ignore();
    ASSERT_TRUE(crew.pumpUntil([&] { return notifications > before; }))
        << "the new subscription delivers";
    EXPECT_TRUE(state->listingsLoaded());
    // The lists reload before the refresh completes. The future stays pending until 300 ms of
    // virtual time have passed: at 299 ms, even after pumping, it is not ready, and the final 1 ms
    // makes it ready.
    EXPECT_FALSE(refreshed.isReady());
    crew.loop().advance(299ms);
    crew.pumpUntil([] { return false; }, 20ms);
    EXPECT_FALSE(refreshed.isReady());
    crew.loop().advance(1ms);
    ASSERT_TRUE(crew.pumpUntil([&] { return refreshed.isReady(); }));
    EXPECT_TRUE(refreshed.succeeded());
}

// Beacons a faulty writer left unreadable, and such a session of the
// player's: the board and My channels keep the good ones without an error,
// and later changes still reach them.
TEST_F(StateBackendTest, UnreadableDocumentsLeaveTheGoodOnesOnTheBoardAndChangesArrive) {
    // The uid in the stem keeps these documents apart from other players'. The bad beacons have
    // another poster, so they could only appear on the board, not in mine().
    const std::string stem = "unreadable-" + player.uid;
    const std::vector<std::pair<std::string, nlohmann::json>> bad = {
        {stem + "-reward", {{"reward", 5}}},
        {stem + "-system", {{"system", {{"name", "Stanton"}}}}},
        {stem + "-headcount", {{"headcount", std::nan("")}}},
        {stem + "-created", {{"createdAt", std::int64_t{9'000'000'000'000'000'000}}}},
    };
    for (const auto& [id, fields] : bad) {
        nlohmann::json doc = fields;
        doc["status"] = "recruiting";
        doc["posterUid"] = "someone-else";
        crew.put("listings/" + id, doc);
    }
    const std::string badSession = stem + "-session";
    crew.put(
        "matches/" + badSession,
        {{"posterUid", player.uid}, {"memberUids", {player.uid}}, {"headcount", std::nan("")}});

    std::string id =
        crew.await(state->post(NewListing{"cargo", "Convoi / hauling", "en", BeaconType::activity,
                                          std::nullopt, 2, std::nullopt, "", 3h, false}));
    ASSERT_TRUE(crew.pumpUntil(
        [&] { return holds(state->listings(), id) && holds(state->myMatches(), id); }));
    // Unreadable documents are left out without turning into an error on the listings.
    EXPECT_EQ(state->listingsError(), nullptr);
    EXPECT_TRUE(holds(state->visible(), id));
    for (const auto& [badId, fields] : bad) {
        EXPECT_FALSE(holds(state->listings(), badId)) << badId;
    }
    EXPECT_FALSE(holds(state->myMatches(), badSession));
    // The unreadable session is not counted, so only the new beacon's own session counts.
    EXPECT_EQ(state->activeBeaconCount(), 1);

    // The close still arrives after the unreadable documents were seen, so the listeners keep
    // delivering changes.
    crew.await(state->close(id));
    ASSERT_TRUE(crew.pumpUntil([&] { return !holds(state->listings(), id); }));
    EXPECT_EQ(state->listingsError(), nullptr);
    EXPECT_TRUE(state->listingsLoaded());

    for (const auto& [badId, fields] : bad) {
        crew.remove("listings/" + badId);
    }
    crew.remove("matches/" + badSession);
}

}  // namespace
}  // namespace veltrakin::matchmaking
