// The account and join-requests sheets in the real shell, offscreen, against
// the local back end: the program's identity service, repositories and
// matchmaking state over the host's Firebase plug-ins, and a second client
// of the back end for the other player. The back end's answers come in real
// time; the program's own timers stay on the loop's virtual clock.
// g++ 12 reports a false maybe-uninitialized inside std::variant of the
// stream events of record lists.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include "app/firebase/firebase_auth.h"
#include "app/matchmaking/auth/auth_failures.h"
#include "app/matchmaking/auth/discord_auth_service.h"
#include "app/matchmaking/ui/identity_views.h"
#include "app/matchmaking/ui/tests/backend_shell_fixture.h"

namespace veltrakin::matchmaking {
namespace {

namespace bt = veltrakin::testing;
using namespace std::chrono_literals;

constexpr const char* kPassword = "secret-pass-1";

class SheetsE2eTest : public BackendShellTest {
  protected:
    SheetsE2eTest() {
        auth = DiscordAuthService::create(DiscordAuthService::Settings{},
                                          std::make_shared<RefusingUrlOpener>(), std::nullopt);
        state = std::make_shared<MatchmakingState>(auth, crew.matchRepository(),
                                                   crew.listingRepository());
        shell->start(state, {});
    }
    ~SheetsE2eTest() override {
        shell.reset();
        state->dispose();
        if (app::firebase::FirebaseAuth::instance().currentUser()) {
            crew.failureOf(auth->signOut());
        }
        state.reset();
        crew.pumpUntil([] { return false; }, 50ms);
    }

    bool waitForItem(const QString& name) {
        return waitFor([&] { return item(name) != nullptr; });
    }
    void click(const QString& name) {
        ASSERT_TRUE(waitForItem(name)) << name.toStdString();
        // A frame first, so the item stands where it is drawn.
        shell->window().grabWindow();
        QQuickItem* target = item(name);
        const QPointF centre =
            target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(&shell->window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    }
    // Signs the player in through the program's identity service and waits
    // for the signed-in shell.
    void signIn(const bt::Player& player) {
        ASSERT_EQ(crew.failureOf(auth->signInWithEmail(player.email, kPassword)), nullptr);
        ASSERT_TRUE(waitForItem("accountButton"));
    }

    std::shared_ptr<DiscordAuthService> auth;
    std::shared_ptr<MatchmakingState> state;
};

TEST_F(SheetsE2eTest, SignOutFromTheAccountSheetReturnsToTheSignInScreen) {
    ASSERT_TRUE(waitForItem("loginScreen"));
    bt::Player player = crew.newPlayer("signout");
    signIn(player);
    click("accountButton");
    click("accountSignOut");
    ASSERT_TRUE(waitForItem("loginScreen"));
    EXPECT_TRUE(waitFor([&] { return item("accountSheet") == nullptr; }));
    EXPECT_EQ(app::firebase::FirebaseAuth::instance().currentUser(), std::nullopt);
}

TEST_F(SheetsE2eTest, AnotherPlayersRequestRaisesTheBadgeAndAcceptSeatsThem) {
    bt::Player poster = crew.newPlayer("poster");
    bt::Player joiner = crew.newPlayer("joiner");
    signIn(poster);
    ASSERT_TRUE(waitFor([&] { return state->listingsLoaded() && state->requestsLoaded(); }));
    NewListing beacon;
    beacon.activity = "industrie";
    beacon.role = "Escort";
    beacon.language = "en";
    beacon.headcount = 4;
    beacon.requiresApproval = true;
    const std::string id = crew.await(state->post(beacon));

    EXPECT_EQ(bt::call(crew.process(), "joinMatch", {{"listingId", id}}, joiner)["outcome"],
              "requestSent");
    ASSERT_TRUE(waitFor([&] {
        QQuickItem* badge = item("requestsBadgeText");
        return badge && badge->property("text").toString() == "1";
    }));
    click("requestsButton");
    ASSERT_EQ(state->requestsForMe().size(), 1u);
    const QString requestId = QString::fromStdString(state->requestsForMe()[0].id);
    click("requestAccept_" + requestId);

    ASSERT_TRUE(waitFor([&] {
        const auto match = bt::getAsOwner(crew.process(), "matches/" + id);
        if (!match) {
            return false;
        }
        const auto members = bt::textsOf(*match, "memberUids");
        return std::find(members.begin(), members.end(), joiner.uid) != members.end();
    }));
    EXPECT_TRUE(waitFor([&] { return item("requestRow_" + requestId) == nullptr; }));
    EXPECT_TRUE(waitFor([&] { return item("requestsBadgeText") == nullptr; }));
}

TEST_F(SheetsE2eTest, ADeletedAccountCanNoLongerSignIn) {
    bt::Player player = crew.newPlayer("deleted");
    signIn(player);
    click("accountButton");
    click("accountDelete");
    click("deleteAccountConfirm");
    ASSERT_TRUE(waitForItem("loginScreen"));
    EXPECT_TRUE(waitFor([&] { return item("accountSheet") == nullptr; }));

    std::exception_ptr failure = crew.failureOf(auth->signInWithEmail(player.email, kPassword));
    ASSERT_NE(failure, nullptr);
    try {
        std::rethrow_exception(failure);
    } catch (const AuthFailedException& e) {
        EXPECT_EQ(e.code(), "email_bad_credentials");
    }
}

}  // namespace
}  // namespace veltrakin::matchmaking
