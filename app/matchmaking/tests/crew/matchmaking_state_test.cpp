// The matchmaking state on virtual time, its streams steered by fakes: when
// it subscribes, what each event changes, exactly which events notify, the
// board's derived lists and the sign-in checks of the actions.
// g++ 12 reports a false maybe-uninitialized inside std::variant of the
// stream events of record lists.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include "app/matchmaking/matchmaking_state.h"

#include <gtest/gtest.h>

#include <functional>

#include "app/matchmaking/state_error.h"
#include "crew_fakes.h"
#include "veltrakin/engine/async/manual_scheduler.h"

namespace veltrakin::matchmaking {
namespace {

using namespace std::chrono_literals;
using testing::FakeAuthService;
using testing::FakeListingRepository;
using testing::FakeMatchRepository;

// A recruiting "cargo" beacon in "fr"; createdMs sets the creation instant that the board sort
// reads when types tie.
Listing beacon(std::string id, std::string poster, BeaconType type = BeaconType::activity,
               std::int64_t createdMs = 0) {
    Listing l;
    l.id = std::move(id);
    l.posterUid = std::move(poster);
    l.activity = "cargo";
    l.language = "fr";
    l.beaconType = type;
    l.status = ListingStatus::recruiting;
    l.createdAt = instantFromMillis(createdMs);
    return l;
}

// The session's listingId is its own id and its headcount is 4. activeBeaconCount reads
// listingStatus "inSession" together with status "open".
Match session(std::string id, std::string poster, std::vector<std::string> members,
              std::optional<std::string> listingStatus, std::string status = "open") {
    Match m;
    m.id = std::move(id);
    m.listingId = m.id;
    m.posterUid = std::move(poster);
    m.memberUids = std::move(members);
    m.headcount = 4;
    m.listingStatus = std::move(listingStatus);
    m.status = std::move(status);
    return m;
}

MatchRequest request(std::string id) {
    MatchRequest r;
    r.id = std::move(id);
    r.listingId = "L1";
    r.requesterUid = "u-other";
    return r;
}

// The state is built on the three fakes. Its one listener counts notifications and runs onNotify,
// so a test can inspect the state at the moment a notification happens.
class MatchmakingStateTest : public ::testing::Test {
  protected:
    MatchmakingStateTest() {
        state = std::make_unique<MatchmakingState>(auth, matches, listings);
        state->addListener([this] {
            ++notifications;
            if (onNotify) {
                onNotify();
            }
        });
    }
    // The state is reset first, and the loop is then run, so work queued by its teardown runs
    // while the loop and the fakes still exist.
    ~MatchmakingStateTest() override {
        state.reset();
        loop.runUntilIdle();
    }
    // Runs the call, turns the loop and gives the notifications meanwhile.
    int during(const std::function<void()>& call) {
        // Counts the notifications made synchronously by the call as well as the ones made by the
        // tasks it queued.
        int before = notifications;
        call();
        loop.runUntilIdle();
        return notifications - before;
    }
    // Turns the loop and gives the number of notifications meanwhile.
    int settle() {
        int before = notifications;
        loop.runUntilIdle();
        return notifications - before;
    }
    // The fake stream delivers on the loop, so the event reaches the state only once settle runs
    // it.
    void signIn(const std::string& uid) {
        auth->emit(uid);
        settle();
    }
    // The newest match watch; it requires at least one sign-in.
    FakeMatchRepository::Watch& watch() { return *matches->watches.back(); }

    engine::ManualScheduler loop;
    // Members are destroyed in reverse order, so the state and the fakes go before this scope and
    // the loop.
    engine::ScopedScheduler scope{loop};
    std::shared_ptr<FakeAuthService> auth = std::make_shared<FakeAuthService>();
    std::shared_ptr<FakeMatchRepository> matches = std::make_shared<FakeMatchRepository>();
    std::shared_ptr<FakeListingRepository> listings = std::make_shared<FakeListingRepository>();
    std::unique_ptr<MatchmakingState> state;
    int notifications = 0;
    std::function<void()> onNotify;
};

// Construction alone subscribes to auth and to the board; the sessions wait for a user.
TEST_F(MatchmakingStateTest, SubscribesAtOnceToTheAuthStateAndTheOpenBeacons) {
    EXPECT_EQ(auth->subscriptions, 1);
    EXPECT_EQ(listings->watches.size(), 1u);
    EXPECT_TRUE(matches->watches.empty());
    EXPECT_FALSE(state->authResolved());
    EXPECT_FALSE(state->listingsLoaded());
}

// Every action but close checks the sign-in first and sends nothing when it
// fails; close forwards even while signed out.
TEST_F(MatchmakingStateTest, ActionsWhileSignedOutAreRefusedBeforeAnyRequest) {
    struct Case {
        const char* message;
        std::function<void()> act;
    };
    std::vector<Case> cases = {
        {"Sign in required to post.", [&] { state->post(NewListing{}).ignore(); }},
        {"Sign in required to report.", [&] { state->report("L1").ignore(); }},
        {"Sign in required to join a match.", [&] { state->joinMatch("L1").ignore(); }},
        {"Sign in required to leave a match.", [&] { state->leaveMatch("M1").ignore(); }},
        {"Sign in required to approve a request.", [&] { state->approveMatch("R1").ignore(); }},
        {"Sign in required to deny a request.", [&] { state->denyMatch("R1").ignore(); }},
        {"Sign in required to free absent seats.", [&] { state->freeAbsentSeats("M1").ignore(); }},
        {"Sign in required to relist a session.", [&] { state->relistMatch("L1").ignore(); }},
    };
    // Each action must throw StateError synchronously; an action that returns without throwing is
    // a failure. No repository may have recorded a call.
    auto check = [&](const char* when) {
        for (const auto& c : cases) {
            try {
                c.act();
                ADD_FAILURE() << when << ": no error for " << c.message;
            } catch (const StateError& e) {
                EXPECT_STREQ(e.what(), c.message) << when;
            }
        }
        EXPECT_TRUE(listings->calls.empty()) << when;
        EXPECT_TRUE(matches->calls.empty()) << when;
    };
    // The check runs before any auth event, while authResolved is still false, and again after an
    // explicit sign-out.
    check("before the first auth event");
    auth->emitSignedOut();
    settle();
    EXPECT_TRUE(state->authResolved());
    check("signed out");

    // close goes to the repository without the sign-in check.
    state->close("L9").ignore();
    EXPECT_EQ(listings->calls, std::vector<std::string>{"closeListing L9"});
}

TEST_F(MatchmakingStateTest, SignedInActionsForwardToTheRepositoriesAndNotifyNothing) {
    signIn("u1");
    // A baseline taken after signIn, so that its own notification is not counted.
    int before = notifications;
    state->post(NewListing{}).ignore();
    state->report("L1").ignore();
    state->joinMatch("L2").ignore();
    state->leaveMatch("M1").ignore();
    state->approveMatch("R1").ignore();
    state->denyMatch("R2").ignore();
    state->freeAbsentSeats("M2").ignore();
    state->relistMatch("L3").ignore();
    settle();
    EXPECT_EQ(listings->calls, (std::vector<std::string>{"createListing", "reportListing L1"}));
    EXPECT_EQ(matches->calls,
              (std::vector<std::string>{"joinMatch L2", "leaveMatch M1", "approveMatch R1",
                                        "denyMatch R2", "freeAbsentSeats M2", "relistMatch L3"}));
    EXPECT_EQ(notifications, before);
}

// Each event notifies once, but the second one neither resubscribes sessions nor requests, and it
// still replaces the user object, so the new Discord id shows.
TEST_F(MatchmakingStateTest, OneUserIdTwiceSubscribesOnceAndStillReplacesTheUser) {
    auth->emit("u1");
    EXPECT_EQ(settle(), 1);
    auth->emit("u1", "discord-7");
    EXPECT_EQ(settle(), 1);
    EXPECT_EQ(matches->watches.size(), 1u);
    EXPECT_EQ(matches->requestWatches, 1);
    ASSERT_TRUE(state->user());
    EXPECT_TRUE(state->user()->hasDiscord());
}

TEST_F(MatchmakingStateTest, ANewUserIdEmptiesBothListsAndClearsBothFlagsBeforeSubscribing) {
    signIn("u1");
    watch().matches.add({session("M1", "u1", {"u1"}, "recruiting")});
    watch().requests.add({request("R1")});
    settle();
    ASSERT_TRUE(state->matchesLoaded());
    ASSERT_TRUE(state->requestsLoaded());
    // Still valid after the next watch, because each Watch lives in its own shared_ptr.
    auto& oldWatch = *matches->watches.back();

    bool checked = false;
    onNotify = [&] {
        checked = true;
        EXPECT_TRUE(state->myMatches().empty());
        EXPECT_TRUE(state->requestsForMe().empty());
        EXPECT_FALSE(state->matchesLoaded());
        EXPECT_FALSE(state->requestsLoaded());
    };
    // onNotify checks the lists and flags at notification time, which proves they were cleared
    // before the listeners ran.
    auth->emit("u2");
    EXPECT_EQ(settle(), 1);
    EXPECT_TRUE(checked);
    onNotify = nullptr;
    ASSERT_EQ(matches->watches.size(), 2u);
    EXPECT_EQ(watch().uid, "u2");
    // No listener on the old controllers means the state cancelled the previous player's
    // subscriptions.
    EXPECT_FALSE(oldWatch.matches.hasListener());
    EXPECT_FALSE(oldWatch.requests.hasListener());

    // A late snapshot of the previous player changes nothing.
    oldWatch.matches.add({session("M1", "u1", {"u1"}, "recruiting")});
    oldWatch.requests.add({request("R1")});
    EXPECT_EQ(settle(), 0);
    EXPECT_TRUE(state->myMatches().empty());
    EXPECT_TRUE(state->requestsForMe().empty());
}

// Sessions and requests are per player but the board is not. Before sign-out the count is 2: L1 is
// an own beacon and M1 is an own session in session.
TEST_F(MatchmakingStateTest, SigningOutEmptiesTheListsButKeepsTheLoadedFlags) {
    signIn("u1");
    listings->latest().add({beacon("L1", "u1")});
    watch().matches.add({session("M1", "u1", {"u1"}, "inSession")});
    watch().requests.add({request("R1")});
    settle();
    ASSERT_EQ(state->activeBeaconCount(), 2);

    auth->emitSignedOut();
    EXPECT_EQ(settle(), 1);
    EXPECT_FALSE(state->user());
    EXPECT_TRUE(state->myMatches().empty());
    EXPECT_TRUE(state->requestsForMe().empty());
    EXPECT_TRUE(state->matchesLoaded());
    EXPECT_TRUE(state->requestsLoaded());
    // With no user nothing is own, so L1 on the board no longer counts.
    EXPECT_EQ(state->activeBeaconCount(), 0);
    EXPECT_TRUE(state->mine().empty());
    EXPECT_EQ(state->listings().size(), 1u);
}

// One player's search must not greet the next one: each account starts with
// the empty filter, whether it follows a sign-out or replaces another account
// at once; the same account's repeated value keeps the filter.
TEST_F(MatchmakingStateTest, EachAccountStartsWithAnEmptyFilter) {
    // The fields are activity, language and search.
    const ListingFilter typed{"cargo", "fr", "quantum"};
    signIn("u1");
    state->setFilter(typed);
    auth->emit("u1", "discord-7");
    settle();
    EXPECT_EQ(state->filter(), typed) << "the same account";

    auth->emitSignedOut();
    settle();
    EXPECT_EQ(state->filter(), ListingFilter{}) << "signed out";
    state->setFilter(typed);
    signIn("u2");
    EXPECT_EQ(state->filter(), ListingFilter{}) << "after a sign-out";

    state->setFilter(typed);
    bool checked = false;
    onNotify = [&] {
        checked = true;
        EXPECT_EQ(state->filter(), ListingFilter{});
    };
    // u3 replaces u2 with no sign-out between, and the filter is already empty when that one
    // notification runs.
    signIn("u3");
    EXPECT_TRUE(checked) << "another account at once, told with a notification";
}

// Exactly these events notify, once each; stream errors of the sessions and
// requests, the actions and refresh do not.
TEST_F(MatchmakingStateTest, NotifiesExactlyForTheListedEvents) {
    auto boom = std::make_exception_ptr(std::runtime_error("boom"));

    auth->emit("u1");
    EXPECT_EQ(settle(), 1) << "auth value";

    // An auth error notifies once and leaves the user in place.
    auth->controller.addError(boom);
    EXPECT_EQ(settle(), 1) << "auth error";
    ASSERT_TRUE(state->user()) << "an auth error keeps the user";
    EXPECT_EQ(state->user()->uid, "u1");

    listings->latest().add({beacon("L1", "u1")});
    EXPECT_EQ(settle(), 1) << "listings data";
    listings->latest().addError(boom);
    EXPECT_EQ(settle(), 1) << "listings error";
    EXPECT_TRUE(state->listingsError());
    EXPECT_TRUE(state->listingsLoaded());
    EXPECT_EQ(state->listings().size(), 1u) << "an error keeps the last list";
    // An empty snapshot is still data; it clears the error flag.
    listings->latest().add({});
    EXPECT_EQ(settle(), 1) << "listings data after an error";
    EXPECT_FALSE(state->listingsError());

    watch().matches.add({session("M1", "u1", {"u1"}, "recruiting")});
    EXPECT_EQ(settle(), 1) << "sessions data";
    watch().requests.add({request("R1")});
    EXPECT_EQ(settle(), 1) << "requests data";
    // Errors on the session and request streams neither notify nor empty the lists.
    watch().matches.addError(boom);
    watch().requests.addError(boom);
    EXPECT_EQ(settle(), 0) << "sessions and requests errors";
    EXPECT_EQ(state->myMatches().size(), 1u);
    EXPECT_EQ(state->requestsForMe().size(), 1u);

    EXPECT_EQ(during([&] {
                  state->setFilter(ListingFilter{"cargo", std::nullopt, std::nullopt});
              }),
              1)
        << "setFilter";

    EXPECT_EQ(during([&] {
                  state->joinMatch("L1").ignore();
                  state->close("L1").ignore();
              }),
              0)
        << "actions";

    // The refresh needs its 300 ms on the virtual clock to complete. No snapshot comes on the new
    // subscription, so it notifies nothing.
    engine::Future<void> refreshed;
    EXPECT_EQ(during([&] {
                  refreshed = state->refresh();
                  loop.runUntilIdle();
                  loop.advance(300ms);
              }),
              0)
        << "refresh";
    EXPECT_TRUE(refreshed.isReady());
}

TEST_F(MatchmakingStateTest, RetryGoesBackToLoadingWithOneNotificationThenResubscribes) {
    listings->latest().addError(std::make_exception_ptr(std::runtime_error("denied")));
    settle();
    // Copied before the retry because retryListings appends a watch, which can move the element
    // latest() refers to.
    auto first = listings->latest();  // a handle: the list of watches grows
    bool checked = false;
    onNotify = [&] {
        checked = true;
        EXPECT_FALSE(state->listingsLoaded());
        EXPECT_FALSE(state->listingsError());
        EXPECT_EQ(listings->watches.size(), 1u) << "notified before subscribing again";
    };
    // The notification happens synchronously inside retryListings, with no loop turn, and before
    // the new watch exists.
    state->retryListings();
    EXPECT_TRUE(checked);
    onNotify = nullptr;
    EXPECT_EQ(settle(), 0);
    EXPECT_FALSE(first.hasListener());
    ASSERT_EQ(listings->watches.size(), 2u);
    listings->latest().add({beacon("L1", "u1")});
    EXPECT_EQ(settle(), 1);
    EXPECT_TRUE(state->listingsLoaded());
}

// A refresh cancels the old watch but keeps the last list and the loaded flag until the new watch
// delivers. The future is not ready at 299 ms and is ready at 300 ms.
TEST_F(MatchmakingStateTest, RefreshResubscribesAndCompletesNoSoonerThan300Milliseconds) {
    listings->latest().add({beacon("L1", "u1")});
    settle();
    auto refreshed = state->refresh();
    settle();
    ASSERT_EQ(listings->watches.size(), 2u);
    EXPECT_FALSE(listings->watches[0].hasListener());
    EXPECT_EQ(state->listings().size(), 1u) << "kept until the new subscription delivers";
    EXPECT_TRUE(state->listingsLoaded());

    loop.advance(299ms);
    settle();
    EXPECT_FALSE(refreshed.isReady());
    loop.advance(1ms);
    settle();
    EXPECT_TRUE(refreshed.succeeded());

    listings->latest().add({});
    settle();
    EXPECT_TRUE(state->listings().empty());
}

// Counts own beacons on the board plus own sessions that are in session and open. L1 gives 1 and
// M1 adds 1; M2 is joined but not own, M3 is recruiting and M4 is closed.
TEST_F(MatchmakingStateTest, ActiveBeaconCountCountsOwnBeaconsAndOwnSessionsInSession) {
    signIn("u1");
    listings->latest().add({beacon("L1", "u1"), beacon("L2", "u-other")});
    settle();
    EXPECT_EQ(state->activeBeaconCount(), 1);
    EXPECT_EQ(state->mine().size(), 1u);

    watch().matches.add({
        session("M1", "u1", {"u1", "u2"}, "inSession"),            // counts
        session("M2", "u-other", {"u-other", "u1"}, "inSession"),  // joined, not own
        session("M3", "u1", {"u1"}, "recruiting"),                 // not in session
        session("M4", "u1", {"u1"}, "inSession", "closed"),        // not open
    });
    settle();
    EXPECT_EQ(state->activeBeaconCount(), 2);
}

// A beacon of the player's that no record can be built from is not on the
// board, but it still holds the player's one beacon.
TEST_F(MatchmakingStateTest, AnUnreadableOwnBeaconStillCountsForTheLimit) {
    signIn("u1");
    // Each entry is id, reason and posterUid. Only L1 is the player's, so the count is 1, and
    // leaving L1 out through activeBeaconCountBesides gives 0.
    listings->leftOut = {{"L1", "field \"reward\": not a text", "u1"},
                         {"L2", "field \"reward\": not a text", "u-other"},
                         {"L3", "field \"posterUid\": not a text", ""}};
    listings->latest().add({});
    settle();
    EXPECT_TRUE(state->mine().empty());
    EXPECT_EQ(state->activeBeaconCount(), 1);
    EXPECT_EQ(state->activeBeaconCountBesides("L1"), 0);
}

class StateBoardTest : public MatchmakingStateTest {
  protected:
    // Delivers the snapshot on the newest board watch and turns the loop.
    void show(std::vector<Listing> list) {
        listings->latest().add(std::move(list));
        settle();
    }
    std::vector<std::string> visibleIds() {
        std::vector<std::string> ids;
        for (const auto& l : state->visible()) {
            ids.push_back(l.id);
        }
        return ids;
    }
    // The current instant on the virtual clock, which the expiry check compares against.
    Instant now() { return instantFromMillis(engine::nowMillis()); }
};

TEST_F(StateBoardTest, FilterAndSortFollowTheBoardRules) {
    auto lang = [&](std::string id, std::string language) {
        Listing l = beacon(std::move(id), "u1");
        l.language = std::move(language);
        return l;
    };
    // "fr" selects "fr", "FR" and "fr/en" but not "en". The ids are sorted because order is not
    // under test here.
    show({lang("fr", "fr"), lang("FR", "FR"), lang("both", "fr/en"), lang("en", "en")});
    state->setFilter({std::nullopt, "fr", std::nullopt});
    auto ids = visibleIds();
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<std::string>{"FR", "both", "fr"}));

    // A search of only spaces counts as no search.
    state->setFilter({std::nullopt, std::nullopt, "   "});
    EXPECT_EQ(state->visible().size(), 4u) << "a blank search shows every beacon";

    Listing combat = beacon("combat", "u1");
    combat.activity = "combat";
    Listing cargo = beacon("cargo", "u1");
    show({combat, cargo});
    // The two beacons differ only in id and activity, and neither raw value contains the term, so
    // the search reads text derived from them.
    state->setFilter({std::nullopt, std::nullopt, "sécurité"});
    EXPECT_EQ(visibleIds(), std::vector<std::string>{"combat"});
    state->setFilter({"cargo", std::nullopt, std::nullopt});
    EXPECT_EQ(visibleIds(), std::vector<std::string>{"cargo"});
    // This count ignores the activity filter: 2 while only cargo is visible.
    EXPECT_EQ(state->visibleAllActivities().size(), 2u);

    Listing expiring = beacon("expiring", "u1");
    // Expiring at the current instant already hides the beacon.
    expiring.expiresAt = now();
    show({beacon("combatCall", "u1", BeaconType::combat, 5),
          beacon("medicalCall", "u1", BeaconType::medical, 1),
          beacon("lateActivity", "u1", BeaconType::activity, 9),
          beacon("earlyTransport", "u1", BeaconType::transport, 2), expiring});
    state->setFilter({});
    // combatCall (created at 5) comes before earlyTransport (created at 2), so the beacon type
    // outranks creation time; earlyTransport (2) then comes before lateActivity (9).
    EXPECT_EQ(visibleIds(), (std::vector<std::string>{"medicalCall", "combatCall", "earlyTransport",
                                                      "lateActivity"}));
    EXPECT_EQ(state->listings().size(), 5u) << "the state's own list is left as it is";
}

// Every reader of one change shares one filter pass; a new snapshot, filter
// or time makes another, and a pass read before keeps its beacons.
TEST_F(StateBoardTest, OneFilterPassIsSharedUntilTheBeaconsTheFilterOrTheTimeChange) {
    Listing combat = beacon("combat", "u1", BeaconType::combat);
    combat.activity = "combat";
    show({beacon("a", "u1"), combat});
    // Two reads with nothing changed return the same shared pass.
    const auto first = state->visibleBoard();
    EXPECT_EQ(state->visibleBoard(), first);
    ASSERT_EQ(first->match.visible.size(), 2u);
    // The first visible beacon is the combat one at index 1, reached by a pointer into the state's
    // snapshot rather than a copy.
    EXPECT_EQ(first->match.visible[0], &state->listings()[1]) << "a pointer into the snapshot";

    state->setFilter({"cargo", std::nullopt, std::nullopt});
    const auto filtered = state->visibleBoard();
    EXPECT_NE(filtered, first);
    ASSERT_EQ(filtered->match.visible.size(), 1u);
    EXPECT_EQ(filtered->match.visible[0]->id, "a");
    // allActivitiesCount ignores the activity filter, as in the board test.
    EXPECT_EQ(filtered->match.allActivitiesCount, 2);

    // The time alone changes, and that makes a new pass, because expiry depends on now.
    loop.advance(1ms);
    const auto later = state->visibleBoard();
    EXPECT_NE(later, filtered);
    EXPECT_EQ(state->visibleBoard(), later);

    show({beacon("b", "u1")});
    const auto next = state->visibleBoard();
    EXPECT_NE(next, later);
    ASSERT_EQ(next->match.visible.size(), 1u);
    EXPECT_EQ(next->match.visible[0]->id, "b");
    // The pass read before the snapshot changed still holds its beacons.
    EXPECT_EQ(later->match.visible[0]->id, "a");
    // The old pass holds its snapshot, so its pointers stay valid after the state moved on.
    EXPECT_EQ(later->listings->size(), 2u);

    // A search looks through the texts of the current snapshot only.
    state->setFilter({std::nullopt, std::nullopt, "cargo"});
    EXPECT_EQ(visibleIds(), std::vector<std::string>{"b"});
    show({combat});
    EXPECT_TRUE(visibleIds().empty());
}

// Dispose cancels all four subscriptions, and a later setFilter makes no notification.
TEST_F(MatchmakingStateTest, DisposeCancelsEverySubscriptionAndNotifiesNoMore) {
    signIn("u1");
    state->dispose();
    EXPECT_FALSE(auth->controller.hasListener());
    EXPECT_FALSE(listings->latest().hasListener());
    EXPECT_FALSE(watch().matches.hasListener());
    EXPECT_FALSE(watch().requests.hasListener());
    EXPECT_EQ(during([&] { state->setFilter({}); }), 0);
}

}  // namespace
}  // namespace veltrakin::matchmaking
