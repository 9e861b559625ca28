// The real shell rendered offscreen on virtual time, with fake sign-in,
// beacon and session services, for the crew's view tests: find items by
// name, click them, press keys and save screenshots at the window's client
// size.
#pragma once

// Before any Qt header: the fakes have a member named like Qt's "emit".
#include "app/matchmaking/ui/tests/identity_fakes.h"
#include "app/matchmaking/ui/tests/shell_window.h"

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

// An item by name, while it is shown.
inline QQuickItem* findItem(QQuickItem* from, const QString& name) {
    return testing::findVisible(from, name);
}

class IdentityUiTest : public ::testing::Test {
  protected:
    void SetUp() override { app::AppColors::setCurrent(app::kCinderVale); }
    void TearDown() override {
        shell_.reset();
        state_.reset();
        loop_.runUntilIdle();
        app::AppColors::setCurrent(app::kCinderVale);
    }

    void start(const char* language = "en") {
        state_ = std::make_shared<MatchmakingState>(signInService(), matchRepository(),
                                                    listingRepository());
        IdentityServices services;
        services.clipboard = clipboard_;
        configure(shell_->start(state_, std::move(services), language));
    }

    // Once the window has gone (a suite's own teardown may still wait for
    // its services), the loop alone.
    void pump() {
        if (shell_) {
            shell_->pump();
        } else {
            loop_.runUntilIdle();
            QCoreApplication::processEvents();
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

    testing::ShellWindow& shell() { return *shell_; }
    QQuickWindow& window() { return shell_->window(); }
    QQuickItem* item(const QString& name) { return shell_->item(name); }
    IdentityViews& views() { return shell_->views(); }

    void key(Qt::Key key) {
        QTest::keyClick(&window(), key);
        pump();
    }
    void clickAt(QPointF scenePoint) { shell_->clickAt(scenePoint); }
    void click(const QString& name) { ASSERT_TRUE(shell_->click(name)) << name.toStdString(); }

    // Types into a text field as a person would: a click into its input, then
    // one key per character (ASCII text).
    void typeInto(const QString& field, const QString& text) {
        click(field + "Input");
        for (const QChar c : text) {
            QTest::keyClick(&window(), c.toLatin1());
        }
        pump();
    }

    void save(const QString& name) { ASSERT_TRUE(shell_->save(name)) << name.toStdString(); }

    engine::ManualScheduler loop_;
    engine::ScopedScheduler scoped_{loop_};
    std::shared_ptr<testing::HeldAuthService> auth_ = std::make_shared<testing::HeldAuthService>();
    std::shared_ptr<testing::HeldMatchRepository> matches_ =
        std::make_shared<testing::HeldMatchRepository>();
    std::shared_ptr<testing::HeldListingRepository> listings_ =
        std::make_shared<testing::HeldListingRepository>();
    std::shared_ptr<platform::RecordingClipboard> clipboard_ =
        std::make_shared<platform::RecordingClipboard>();
    std::shared_ptr<MatchmakingState> state_;
    std::unique_ptr<testing::ShellWindow> shell_ =
        std::make_unique<testing::ShellWindow>(loop_, [this] { loop_.runUntilIdle(); });
};

}  // namespace veltrakin::matchmaking
