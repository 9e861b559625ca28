// The posting form, the join sheet, the beacon detail and the session's
// close dialog in the real shell offscreen, over the real repositories and
// the local back end: every change comes back through the Firestore
// listeners. A small fake identity service says who is signed in, in step
// with the application's Authentication client.
// g++ 12 reports a false maybe-uninitialized inside std::variant of the
// stream events of record lists.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

// Before any Qt header: the fakes have a member named like Qt's "emit".
#include "app/matchmaking/ui/tests/identity_fakes.h"

#include "app/matchmaking/ui/tests/backend_shell_fixture.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include "app/locale_controller.h"
#include "app/matchmaking/data/listing_repository.h"
#include "app/matchmaking/ui/board/crew_screen.h"
#include "app/matchmaking/ui/board/join_flow.h"
#include "app/matchmaking/ui/board/post_form.h"
#include "app/matchmaking/ui/identity_views.h"
#include "app/root/orvelle_app.h"
#include "app/root/tests/fake_preferences.h"
#include "app/theme_controller.h"
#include "board_fakes.h"

namespace veltrakin::matchmaking {
namespace {

namespace bt = veltrakin::testing;
using namespace std::chrono_literals;

// The real listing repository, counting the posts it sends.
class CountingListings : public ListingRepository {
  public:
    // Every override forwards to the wrapped repository unchanged, so beacons still reach the back
    // end and come back through its listener; only createListing also bumps the counter.
    explicit CountingListings(std::shared_ptr<ListingRepository> real) : real_(std::move(real)) {}
    // Counts calls to createListing, not successful posts: it rises before the call is forwarded,
    // so a post the back end refuses is counted too.
    int posts = 0;

    engine::Stream<std::vector<Listing>> watchOpenListings() override {
        return real_->watchOpenListings();
    }
    engine::Future<std::string> createListing(NewListing listing) override {
        ++posts;
        return real_->createListing(std::move(listing));
    }
    engine::Future<void> closeListing(std::string id) override { return real_->closeListing(id); }
    engine::Future<void> reportListing(std::string id) override { return real_->reportListing(id); }

  private:
    std::shared_ptr<ListingRepository> real_;
};

// The body sent to the createListing callable for another player's beacon; only the seat count and
// the approval flag vary, and the reward is sent as JSON null.
nlohmann::json beaconData(int headcount, bool approval) {
    return {{"activity", "cargo"}, {"role", "Convoi / hauling"},
            {"language", "en"},    {"beaconType", "activity"},
            {"reward", nullptr},   {"headcount", headcount},
            {"system", "Stanton"}, {"note", ""},
            {"ttlHours", 3},       {"requiresApproval", approval}};
}

class CrewPagesBackendTest : public BackendShellTest {
  protected:
    // The app signs in before the state and the shell are built, the fake identity is given the
    // same uid only after the shell starts, and setup then waits until listings, matches and
    // requests have each loaded once.
    void SetUp() override {
        app::AppColors::setCurrent(app::kCinderVale);
        player = crew.newPlayer("pages");
        crew.signInApp(player);
        // Wraps the fixture's real listing repository so the tests can count posts while the data
        // still flows through the back end.
        listings_ = std::make_shared<CountingListings>(crew.listingRepository());
        state_ = std::make_shared<MatchmakingState>(auth_, crew.matchRepository(), listings_);
        IdentityServices services;
        services.urlOpener = opener_;
        services.voiceChannels = {"777000111", "discord.test"};
        shell->start(state_, std::move(services));
        // A linked user with the app player's uid, so the identity the views see matches the one
        // the back end sees.
        auth_->controller.add(testing::user(player.uid, "Ana", "linked"));
        ASSERT_TRUE(waitFor([&] {
            return state_->listingsLoaded() && state_->matchesLoaded() && state_->requestsLoaded();
        }));
    }

    // Pages hold the raw state_.get() pointer, so the shell is torn down before the state it
    // points into.
    void TearDown() override {
        shell.reset();
        state_.reset();
        // The predicate is always false, so this pumps for the full 50 ms before signing out.
        crew.pumpUntil([] { return false; }, 50ms);
        crew.signOutApp();
    }

    void settle() { shell->pump(); }

    IdentityViews& views() { return shell->views(); }
    QString textOf(const QString& name) { return shell->textOf(name); }
    QString snackBar() { return shell->snackBar(); }

    // Scrolls the list that holds the item so that it is in view, then
    // clicks it.
    void click(const QString& name) {
        // ASSERT_NE inside a void helper only returns from the helper; the calling test goes on
        // after the failure is recorded.
        QQuickItem* target = item(name);
        ASSERT_NE(target, nullptr) << name.toStdString();
        shell->scrollIntoView(target);
        shell->click(target);
    }
    // Each character is sent as one key click through toLatin1, so only text that fits in Latin-1
    // types as given.
    void type(const QString& fieldInput, const QString& text) {
        click(fieldInput);
        for (const QChar c : text) {
            QTest::keyClick(&shell->window(), c.toLatin1());
        }
        settle();
    }

    // Looks only at the state's current snapshot, which changes only when a listener delivers.
    bool listed(const std::string& id) {
        const auto& all = state_->listings();
        return std::any_of(all.begin(), all.end(), [&](const Listing& l) { return l.id == id; });
    }
    bool inMyMatches(const std::string& id) {
        const auto& all = state_->myMatches();
        return std::any_of(all.begin(), all.end(), [&](const Match& m) { return m.id == id; });
    }
    // Returns a copy of the listed beacon, or nothing while the listener has not delivered it.
    std::optional<Listing> listing(const std::string& id) {
        for (const Listing& l : state_->listings()) {
            if (l.id == id) {
                return l;
            }
        }
        return std::nullopt;
    }
    // Another player's beacon, as the board lists it.
    Listing othersBeacon(int headcount, bool approval) {
        // Each call creates a fresh poster, so every beacon belongs to someone other than the
        // signed-in player.
        const bt::Player poster = crew.newPlayer("poster");
        const std::string id = bt::call(crew.process(), "createListing",
                                        beaconData(headcount, approval), poster)["id"];
        // On timeout the failure is recorded and an empty Listing is returned, so the test goes on
        // with a beacon that has no id.
        EXPECT_TRUE(waitFor([&] { return listed(id); }));
        return listing(id).value_or(Listing{});
    }

    // Default-initialised here; SetUp fills it with the signed-in player.
    bt::Player player;
    std::shared_ptr<testing::FakeAuthService> auth_ = std::make_shared<testing::FakeAuthService>();
    std::shared_ptr<CountingListings> listings_;
    std::shared_ptr<testing::RecordingOpener> opener_ =
        std::make_shared<testing::RecordingOpener>();
    std::shared_ptr<MatchmakingState> state_;
};

TEST_F(CrewPagesBackendTest, ADoublePressRaisesOneBeaconThatArrivesThroughTheListener) {
    // The returned handle's closed future becomes ready when the page pops.
    auto page = views().context().pushPage(kPostListingPage, PostListingArguments{state_.get()});
    settle();
    type("noteFieldInput", "Quantanium run");
    // The first press sends the post; the second press comes while it is still pending and must
    // send nothing.
    click("postSubmit");
    click("postSubmit");
    EXPECT_EQ(listings_->posts, 1) << "the second press does nothing";

    ASSERT_TRUE(waitFor([&] { return page.closed.isReady(); }));
    EXPECT_EQ(item("postListingPage"), nullptr);
    ASSERT_TRUE(waitFor([&] { return state_->mine().size() == 1; }));
    EXPECT_EQ(state_->mine()[0].note, "Quantanium run");
    // "Escorte" is the form's default role, sent although only the note was typed.
    EXPECT_EQ(state_->mine()[0].role, "Escorte");
    EXPECT_EQ(listings_->posts, 1);
    EXPECT_EQ(snackBar(), "");
}

// The seat count starts at 2, so one press on plus shows 3.
TEST_F(CrewPagesBackendTest, APostTheBackEndRefusesKeepsEverythingEntered) {
    auto page = views().context().pushPage(kPostListingPage, PostListingArguments{state_.get()});
    settle();
    click("beaconTransport");
    type("situationFieldInput", "Cargo stuck at Port Olisar");
    type("rewardFieldInput", "2000");
    click("headcountPlus");
    // The back end sees nobody signed in: "unauthenticated".
    crew.signOutApp();
    click("postSubmit");
    ASSERT_TRUE(waitFor([&] { return !snackBar().isEmpty(); }));
    EXPECT_EQ(snackBar(), "Couldn't publish. Try again.");
    EXPECT_FALSE(page.closed.isReady());
    EXPECT_EQ(textOf("situationFieldInput"), "Cargo stuck at Port Olisar");
    EXPECT_EQ(textOf("rewardFieldInput"), "2000");
    EXPECT_EQ(textOf("headcountValue"), "3");
    // Signs back in so the player is signed in again when TearDown signs out.
    crew.signInApp(player);
}

TEST_F(CrewPagesBackendTest, JoinShowsAReadyChannelARequestOrAFullBeacon) {
    // Three seats and no approval: the join is expected to give a ready channel.
    const Listing open = othersBeacon(3, false);
    startJoinFlow(views().context(), *state_, open).ignore();
    settle();
    ASSERT_TRUE(waitFor([&] { return item("joinHeading") != nullptr; }));
    EXPECT_EQ(textOf("joinHeading"), "Your channel is ready");
    click("joinOpenDiscord");
    ASSERT_EQ(opener_->opened.size(), 1u);
    // The server id comes from the voiceChannels given in SetUp; the channel id the back end made
    // follows the last slash.
    EXPECT_TRUE(opener_->opened[0].starts_with("discord://-/channels/777000111/"))
        << opener_->opened[0];
    EXPECT_GT(opener_->opened[0].size(), std::string("discord://-/channels/777000111/").size())
        << "the channel id follows";
    // The person's dismissal (the gestures themselves are the window's tests).
    views().dismissTopSheet();
    ASSERT_TRUE(waitFor([&] { return item("joinSheet") == nullptr; }));

    // The same beacon with approval required: the join becomes a request.
    const Listing approval = othersBeacon(3, true);
    startJoinFlow(views().context(), *state_, approval).ignore();
    ASSERT_TRUE(waitFor([&] { return item("joinHeading") != nullptr; }));
    EXPECT_EQ(textOf("joinHeading"), "Request sent");
    click("joinClose");
    ASSERT_TRUE(waitFor([&] { return item("joinSheet") == nullptr; }));

    // Two seats: the poster and a first joiner fill it.
    const Listing small = othersBeacon(2, false);
    // With 2 seats, the poster and this joiner take both, so the signed-in player finds the beacon
    // full.
    const bt::Player first = crew.newPlayer("first");
    bt::call(crew.process(), "joinMatch", {{"listingId", small.id}}, first);
    startJoinFlow(views().context(), *state_, small).ignore();
    ASSERT_TRUE(waitFor([&] { return item("joinHeading") != nullptr; }));
    EXPECT_EQ(textOf("joinHeading"), "Beacon full");
}

TEST_F(CrewPagesBackendTest, TheCloseDialogDismissedKeepsTheSessionConfirmedEndsIt) {
    // Posts through the state with 2 seats, a three-hour lifetime and no approval; the id it
    // resolves to is then awaited among the player's matches.
    const std::string id =
        crew.await(state_->post(NewListing{"cargo", "Convoi / hauling", "en", BeaconType::activity,
                                           std::nullopt, 2, std::nullopt, "", 3h, false}));
    ASSERT_TRUE(waitFor([&] { return inMyMatches(id); }));
    auto board =
        CrewScreenState::create(views().context(), *state_, opener_, {"777000111", "discord.test"});

    // Each of the three tries opens the same dialog: a dismissal and a cancel must leave the
    // session in place, and only the accept ends it.
    board->closeSession(id);
    settle();
    EXPECT_EQ(textOf("dialogTitle"), "Close the session?");
    views().dismissTopDialog();
    settle();
    EXPECT_EQ(item("crewConfirmDialog"), nullptr);
    board->closeSession(id);
    settle();
    click("crewConfirmCancel");

    board->closeSession(id);
    settle();
    click("crewConfirmAccept");
    // The session leaves the player's matches only when the listener delivers the change.
    ASSERT_TRUE(waitFor([&] { return !inMyMatches(id); })) << "leaveMatch with the session id";
    EXPECT_EQ(snackBar(), "");
}

TEST_F(CrewPagesBackendTest, ReportingTwiceThanksTwiceAndClosingOwnBeaconPopsThePage) {
    const Listing theirs = othersBeacon(3, false);
    views().context().pushPage(kListingDetailPage, ListingDetailArguments{theirs, state_.get()});
    settle();
    // Two rounds check that a second report of the same beacon is also thanked.
    for (int round = 0; round < 2; ++round) {
        click("detailReport");
        click("crewConfirmAccept");
        ASSERT_TRUE(waitFor([&] { return !snackBar().isEmpty(); })) << round;
        EXPECT_EQ(snackBar(), "Beacon reported. Thanks.") << round;
        // Hiding the snack bar lets the next round's wait see a new message and not the last one.
        views().snackBarHost().hide();
    }
    // Leaves the other player's detail before opening one for the player's own beacon.
    views().dismissTopPage();
    settle();

    const std::string mine =
        crew.await(state_->post(NewListing{"industrie", "Minage", "fr", BeaconType::activity,
                                           std::nullopt, 2, std::nullopt, "", 3h, false}));
    ASSERT_TRUE(waitFor([&] { return listed(mine); }));
    auto page = views().context().pushPage(kListingDetailPage,
                                           ListingDetailArguments{*listing(mine), state_.get()});
    settle();
    // On the player's own beacon the report action is not shown, only the close one.
    EXPECT_EQ(item("detailReport"), nullptr);
    click("detailCloseMine");
    // The page pops once the close is done; the beacon then leaves the board only when the
    // listener drops it.
    ASSERT_TRUE(waitFor([&] { return page.closed.isReady(); }));
    EXPECT_EQ(item("listingDetailPage"), nullptr);
    ASSERT_TRUE(waitFor([&] { return !listed(mine); })) << "the listener drops the closed beacon";
    EXPECT_EQ(snackBar(), "");
}

}  // namespace
}  // namespace veltrakin::matchmaking
