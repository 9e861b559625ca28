// The real shell rendered offscreen on virtual time, with fake sign-in,
// beacon and session services, for the crew's view tests: find items by
// name, click them, press keys and save screenshots at the window's client
// size.
#pragma once

// Before any Qt header: the fakes have a member named like Qt's "emit".
#include "app/matchmaking/ui/tests/identity_fakes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include "app/locale_controller.h"
#include "app/matchmaking/ui/identity_views.h"
#include "app/platform/recording_clipboard.h"
#include "app/root/orvelle_app.h"
#include "app/root/tests/fake_preferences.h"
#include "app/theme_controller.h"
#include "app/ui/app_fonts.h"
#include "app/ui/theme_object.h"

namespace veltrakin::matchmaking {

inline QQuickItem* findItem(QQuickItem* from, const QString& name) {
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
        state_ = std::make_shared<MatchmakingState>(signInService(), matchRepository(),
                                                    listingRepository());
        app_ = std::make_unique<ve::OrvelleApp>(engine_, *locales_, *themes_,
                                                [] { return std::vector<std::string>{"en"}; });
        configure(*installIdentityViews(*app_, state_, loop_, clipboard_));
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
            // Views of closed entries leave through deleteLater.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        if (window_.isExposed()) {
            window_.grabWindow();
        }
    }

    // The sign-in service the state is built over: the held fake, unless a
    // test brings the real one.
    virtual std::shared_ptr<AuthService> signInService() { return auth_; }
    // The repositories the state is built over: the held fakes, unless a
    // suite brings its own.
    virtual std::shared_ptr<MatchRepository> matchRepository() { return matches_; }
    virtual std::shared_ptr<ListingRepository> listingRepository() { return listings_; }
    // What a suite gives the window's views beyond the clipboard.
    virtual void configure(IdentityViews&) {}

    QQuickItem* item(const QString& name) { return findItem(window_.contentItem(), name); }
    IdentityViews& views() { return *app_->findChild<IdentityViews*>(); }

    void key(Qt::Key key) {
        QTest::keyClick(&window_, key);
        pump();
    }

    void clickAt(QPointF scenePoint) {
        QTest::mouseClick(&window_, Qt::LeftButton, Qt::NoModifier, scenePoint.toPoint());
        pump();
    }

    void click(const QString& name) {
        QQuickItem* target = item(name);
        ASSERT_NE(target, nullptr) << name.toStdString();
        const QPointF centre =
            target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(&window_, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        pump();
    }

    // Types into a text field as a person would: a click into its input, then
    // one key per character (ASCII text).
    void typeInto(const QString& field, const QString& text) {
        click(field + "Input");
        for (const QChar c : text) {
            QTest::keyClick(&window_, c.toLatin1());
        }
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
    std::shared_ptr<testing::HeldAuthService> auth_ = std::make_shared<testing::HeldAuthService>();
    std::shared_ptr<testing::HeldMatchRepository> matches_ =
        std::make_shared<testing::HeldMatchRepository>();
    std::shared_ptr<testing::HeldListingRepository> listings_ =
        std::make_shared<testing::HeldListingRepository>();
    std::shared_ptr<ve::RecordingClipboard> clipboard_ = std::make_shared<ve::RecordingClipboard>();
    std::unique_ptr<ve::LocaleController> locales_;
    std::unique_ptr<ve::ThemeController> themes_;
    std::shared_ptr<MatchmakingState> state_;
    QQmlEngine engine_;
    QQuickWindow window_;
    std::unique_ptr<ve::OrvelleApp> app_;
    QQuickItem* root_ = nullptr;
};

}  // namespace veltrakin::matchmaking
