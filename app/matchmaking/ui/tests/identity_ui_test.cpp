// The authentication gate, the sign-in screen and the app bar's actions in
// the real shell, rendered offscreen, with a fake sign-in service for each
// state; screenshots of each state at the window's client size.
#include "app/matchmaking/ui/tests/identity_ui_fixture.h"

#include <QAccessible>
#include <QQmlEngine>
#include <QTest>

#include "app/matchmaking/auth/auth_failures.h"
#include "app/root/orvelle_app.h"
#include "app/root/view_preload.h"

namespace veltrakin::matchmaking {
namespace {

// The program compiles the shell's first-screen views ahead, in an engine
// that has neither the root view nor these views' services yet: each of
// them compiles there.
TEST(IdentityFirstScreenViews, CompileAheadInAnEngineWithoutTheViews) {
    QQmlEngine engine;
    app::OrvelleApp::prepareEngine(engine);
    registerIdentityViewsModule();
    app::ViewPreload preload(engine, identityFirstScreenViews());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !preload.loading(); }, 60000));
    EXPECT_EQ(preload.errorString().toStdString(), "");
}

TEST_F(IdentityUiTest, GateShowsTheSplashUntilTheFirstAuthEvent) {
    start();
    listings_->latest().add({});
    pump();
    EXPECT_NE(item("authSplash"), nullptr);
    EXPECT_EQ(item("loginScreen"), nullptr);
    save("identity_splash_en");

    // An error of the sign-in state counts as known: the sign-in screen.
    auth_->controller.addException(std::runtime_error("auth_stream_failed"));
    pump();
    EXPECT_EQ(item("authSplash"), nullptr);
    EXPECT_NE(item("loginScreen"), nullptr);
}

TEST_F(IdentityUiTest, GateSwitchesBetweenSignInAndTheSignedInShell) {
    start();
    auth_->emitSignedOut();
    pump();
    ASSERT_NE(item("loginScreen"), nullptr);
    EXPECT_EQ(item("requestsButton"), nullptr);
    EXPECT_EQ(item("accountButton"), nullptr);

    auth_->controller.add(testing::user("u1", "élodie"));
    pump();
    EXPECT_EQ(item("loginScreen"), nullptr);
    EXPECT_NE(item("signedInChild"), nullptr);
    ASSERT_NE(item("requestsButton"), nullptr);
    // An inbox at 20 px in the muted text colour.
    QQuickItem* inbox = item("requestsSymbol");
    ASSERT_NE(inbox, nullptr);
    EXPECT_EQ(inbox->property("name").toString(), "inbox");
    EXPECT_EQ(inbox->property("size").toDouble(), 20);
    EXPECT_EQ(inbox->property("color").value<QColor>(),
              QColor::fromRgba(app::AppColors::current().textMuted));
    QQuickItem* account = item("accountButton");
    ASSERT_NE(account, nullptr);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(account);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name), "Open account, élodie");
    EXPECT_EQ(accessible->role(), QAccessible::Button);
    save("identity_signed_in_en");

    auth_->emitSignedOut();
    pump();
    EXPECT_NE(item("loginScreen"), nullptr);
    EXPECT_EQ(item("accountButton"), nullptr);
}

TEST_F(IdentityUiTest, ADoubleClickOnGoogleStartsOneSignIn) {
    start();
    auth_->emitSignedOut();
    pump();
    click("loginGoogle");
    click("loginGoogle");
    EXPECT_EQ(auth_->calls.log, std::vector<std::string>{"google"});
    ASSERT_NE(item("googleDesktopWaiting"), nullptr);
    EXPECT_FALSE(item("loginGoogle")->isEnabled());
    save("identity_login_pending_en");

    // While it runs "Use an email" does nothing; Cancel returns to idle.
    click("loginEmail");
    EXPECT_TRUE(views().pageStack().empty());
    click("googleDesktopCancel");
    auth_->calls.fail("google", AuthCancelledException());
    pump();
    EXPECT_EQ(item("googleDesktopWaiting"), nullptr);
    EXPECT_TRUE(item("loginGoogle")->isEnabled());
    EXPECT_TRUE(views().dialogStack().empty());
    EXPECT_EQ(auth_->calls.log, (std::vector<std::string>{"google", "cancelGoogle"}));
}

TEST_F(IdentityUiTest, ALateSignInResultAfterTheGateSwappedTheScreenChangesNothing) {
    start();
    auth_->emitSignedOut();
    pump();
    click("loginGoogle");
    auth_->controller.add(testing::user("u1", "Ana"));
    pump();
    ASSERT_EQ(item("loginScreen"), nullptr);
    auth_->calls.fail("google", AuthFailedException("google_desktop_timeout"));
    pump();
    EXPECT_TRUE(views().dialogStack().empty());
}

// English in every palette; the other languages in the default palette.
class IdentityScreenshots : public IdentityUiTest,
                            public ::testing::WithParamInterface<const char*> {};

TEST_P(IdentityScreenshots, SignInScreen) {
    const std::string language = GetParam();
    start(GetParam());
    auth_->emitSignedOut();
    pump();
    ASSERT_NE(item("loginScreen"), nullptr);
    for (const auto* palette : app::palettes) {
        if (language != "en" && palette->key != app::kCinderVale.key) {
            continue;
        }
        shell().themes().setThemeKey(palette->key);
        save(QString("identity_login_%1_%2").arg(GetParam(), QString::fromStdString(palette->key)));
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, IdentityScreenshots, ::testing::Values("de", "en", "es", "fr"));

}  // namespace
}  // namespace veltrakin::matchmaking
