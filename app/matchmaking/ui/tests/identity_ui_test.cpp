// The authentication gate, the sign-in screen and the app bar's actions in
// the real shell, rendered offscreen, with a fake sign-in service for each
// state; screenshots of each state at the window's client size.
// Before any Qt header: the fakes have a member named like Qt's "emit".
#include "app/matchmaking/ui/tests/identity_fakes.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QDir>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include "app/locale_controller.h"
#include "app/matchmaking/auth/auth_failures.h"
#include "app/matchmaking/ui/identity_views.h"
#include "app/root/orvelle_app.h"
#include "app/root/tests/fake_preferences.h"
#include "app/theme_controller.h"
#include "app/ui/app_fonts.h"
#include "app/ui/theme_object.h"

namespace veltrakin::matchmaking {
namespace {

using testing::HeldAuthService;
using testing::HeldListingRepository;
using testing::HeldMatchRepository;

QQuickItem* findItem(QQuickItem* from, const QString& name) {
    if (from->objectName() == name && from->isVisible()) {
        return from;
    }
    for (QQuickItem* child : from->childItems()) {
        if (QQuickItem* found = findItem(child, name)) {
            return found;
        }
    }
    return nullptr;
}

class IdentityUiTest : public ::testing::Test {
  protected:
    IdentityUiTest() { window_.resize(1280, 800); }
    void SetUp() override { ve::AppColors::setCurrent(ve::kCinderVale); }
    void TearDown() override {
        delete root_;
        app_.reset();
        state_.reset();
        loop_.runUntilIdle();
        ve::AppColors::setCurrent(ve::kCinderVale);
    }

    void start(const char* language = "en") {
        prefs_->values["ui_locale"] = language;
        locales_ = std::make_unique<ve::LocaleController>(prefs_);
        themes_ = std::make_unique<ve::ThemeController>(prefs_);
        auto loaded = locales_->load();
        loop_.runUntilIdle();
        loaded = themes_->load();
        loop_.runUntilIdle();
        state_ = std::make_shared<MatchmakingState>(auth_, matches_, listings_);
        app_ = std::make_unique<ve::OrvelleApp>(engine_, *locales_, *themes_,
                                                [] { return std::vector<std::string>{"en"}; });
        installIdentityViews(*app_, state_, loop_);
        root_ = app_->create();
        root_->setParentItem(window_.contentItem());
        root_->setSize(window_.size());
        window_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
        pump();
    }

    void pump() {
        for (int i = 0; i < 3; ++i) {
            loop_.runUntilIdle();
            QCoreApplication::processEvents();
        }
        if (window_.isExposed()) {
            window_.grabWindow();
        }
    }

    QQuickItem* item(const QString& name) { return findItem(window_.contentItem(), name); }

    void click(const QString& name) {
        QQuickItem* target = item(name);
        ASSERT_NE(target, nullptr) << name.toStdString();
        const QPointF centre =
            target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(&window_, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        pump();
    }

    void save(const QString& name) {
        loop_.advance(ve::ThemeObject::kChangeDuration);
        pump();
        const QDir dir(qEnvironmentVariable("VELTRAKIN_BUILD_DIR") + "/screenshots");
        QDir().mkpath(dir.path());
        ASSERT_TRUE(window_.grabWindow().save(dir.filePath(name + ".png"))) << name.toStdString();
    }

    ve::ManualScheduler loop_;
    ve::ScopedScheduler scoped_{loop_};
    std::shared_ptr<ve::testing::MemoryPreferences> prefs_ =
        std::make_shared<ve::testing::MemoryPreferences>();
    std::shared_ptr<HeldAuthService> auth_ = std::make_shared<HeldAuthService>();
    std::shared_ptr<HeldMatchRepository> matches_ = std::make_shared<HeldMatchRepository>();
    std::shared_ptr<HeldListingRepository> listings_ = std::make_shared<HeldListingRepository>();
    std::unique_ptr<ve::LocaleController> locales_;
    std::unique_ptr<ve::ThemeController> themes_;
    std::shared_ptr<MatchmakingState> state_;
    QQmlEngine engine_;
    QQuickWindow window_;
    std::unique_ptr<ve::OrvelleApp> app_;
    QQuickItem* root_ = nullptr;
};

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
    EXPECT_TRUE(app_->findChild<IdentityViews*>()->pageStack().empty());
    click("googleDesktopCancel");
    auth_->calls.fail("google", AuthCancelledException());
    pump();
    EXPECT_EQ(item("googleDesktopWaiting"), nullptr);
    EXPECT_TRUE(item("loginGoogle")->isEnabled());
    EXPECT_TRUE(app_->findChild<IdentityViews*>()->dialogStack().empty());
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
    EXPECT_TRUE(app_->findChild<IdentityViews*>()->dialogStack().empty());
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
    for (const auto* palette : ve::palettes) {
        if (language != "en" && palette->key != ve::kCinderVale.key) {
            continue;
        }
        themes_->setThemeKey(palette->key);
        save(QString("identity_login_%1_%2").arg(GetParam(), QString::fromStdString(palette->key)));
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, IdentityScreenshots, ::testing::Values("de", "en", "es", "fr"));

}  // namespace
}  // namespace veltrakin::matchmaking

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    ve::loadAppFonts(qEnvironmentVariable("VELTRAKIN_ASSET_DIR").toStdString());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
