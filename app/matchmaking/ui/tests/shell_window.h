// The real shell rendered offscreen at a chosen window size, over a
// matchmaking state and the views' services the test gives: find items by
// name, click, type and drag through QTest, and save screenshots under the
// build folder.
#pragma once

#include <QDir>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "app/locale_controller.h"
#include "app/matchmaking/ui/identity_views.h"
#include "app/platform/test/fake_reduced_motion.h"
#include "app/root/orvelle_app.h"
#include "app/root/tests/fake_preferences.h"
#include "app/theme_controller.h"
#include "app/ui/theme_object.h"
#include "qt_printers.h"
#include "veltrakin/engine/async/manual_scheduler.h"

namespace veltrakin::matchmaking::testing {

inline QQuickItem* findVisible(QQuickItem* from, const QString& name) {
    if (!from->isVisible()) {
        return nullptr;
    }
    if (from->objectName() == name) {
        return from;
    }
    for (QQuickItem* child : from->childItems()) {
        if (QQuickItem* found = findVisible(child, name)) {
            return found;
        }
    }
    return nullptr;
}

// The items under `item` in the order the scene graph draws them: children
// below zero first, then the item, then the other children, each group by z
// and then in child order. Hidden and transparent subtrees draw nothing.
inline void drawOrder(QQuickItem* item, std::vector<QQuickItem*>& out) {
    if (!item->isVisible() || item->opacity() == 0) {
        return;
    }
    QList<QQuickItem*> children = item->childItems();
    std::stable_sort(children.begin(), children.end(),
                     [](QQuickItem* a, QQuickItem* b) { return a->z() < b->z(); });
    for (QQuickItem* child : children) {
        if (child->z() < 0) {
            drawOrder(child, out);
        }
    }
    out.push_back(item);
    for (QQuickItem* child : children) {
        if (child->z() >= 0) {
            drawOrder(child, out);
        }
    }
}

// One window with the shell and its Identity. `turn` runs the loops the
// test's services answer on.
class ShellWindow {
  public:
    ShellWindow(engine::ManualScheduler& loop, std::function<void()> turn)
        : loop_(loop), turn_(std::move(turn)) {
        window_.resize(1280, 800);
    }
    ~ShellWindow() {
        delete root_;
        app_.reset();
        state_.reset();
    }

    // The services' motion setting is the window's fake unless given.
    IdentityViews& start(std::shared_ptr<MatchmakingState> state, IdentityServices services,
                         const char* language = "en") {
        prefs_->values["ui_locale"] = language;
        locales_ = std::make_unique<app::LocaleController>(prefs_);
        themes_ = std::make_unique<app::ThemeController>(prefs_);
        auto loaded = locales_->load();
        turn_();
        loaded = themes_->load();
        turn_();
        state_ = std::move(state);
        app_ = std::make_unique<app::OrvelleApp>(engine_, *locales_, *themes_,
                                                 [] { return std::vector<std::string>{"en"}; });
        views_ = installIdentityViews(*app_, state_, loop_);
        if (!services.motion) {
            services.motion = motion_;
        }
        views_->setServices(std::move(services));
        root_ = app_->create();
        root_->setParentItem(window_.contentItem());
        root_->setSize(window_.size());
        window_.show();
        if (!QTest::qWaitForWindowExposed(&window_)) {
            throw std::runtime_error("the window was not exposed");
        }
        pump();
        return *views_;
    }

    // Before start() it sets the size the shell starts with.
    void resize(int width, int height) {
        window_.resize(width, height);
        if (root_) {
            root_->setSize(QSizeF(width, height));
            pump();
        }
    }

    void pump() {
        for (int i = 0; i < 3; ++i) {
            turn_();
            QCoreApplication::processEvents();
            // Views of closed entries leave through deleteLater.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        if (window_.isExposed()) {
            window_.grabWindow();
        }
    }

    QQuickItem* item(const QString& name) { return findVisible(window_.contentItem(), name); }
    // The item named `name` inside the one named `within`.
    QQuickItem* itemIn(const QString& within, const QString& name) {
        QQuickItem* outer = item(within);
        return outer ? findVisible(outer, name) : nullptr;
    }

    // When a list holds the item, scrolls it so that the item stands in the
    // middle of its view (or as near as the list's ends allow).
    void scrollIntoView(QQuickItem* target) {
        for (QQuickItem* up = target->parentItem(); up; up = up->parentItem()) {
            if (up->inherits("QQuickFlickable")) {
                auto* content = up->property("contentItem").value<QQuickItem*>();
                const QPointF at = target->mapToItem(content, QPointF(0, 0));
                const double room = up->property("contentHeight").toDouble() - up->height();
                up->setProperty("contentY",
                                std::clamp(at.y() - up->height() / 2, 0.0, std::max(0.0, room)));
                pump();
                return;
            }
        }
    }

    // The text of the item named `name`, or a placeholder that names it
    // when none is shown; the snack bar's text while it shows, "" otherwise.
    QString textOf(const QString& name) {
        QQuickItem* found = item(name);
        return found ? found->property("text").toString() : QString("<none: %1>").arg(name);
    }
    QString snackBar() { return views_->snackBarVisible() ? views_->snackBarText() : QString(); }

    // What a person sees at a point of the window: the last item drawn there
    // that paints something itself (not cut away by a clipping ancestor).
    QQuickItem* drawnAt(QPointF scenePoint) {
        std::vector<QQuickItem*> order;
        drawOrder(window_.contentItem(), order);
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            QQuickItem* candidate = *it;
            if (!(candidate->flags() & QQuickItem::ItemHasContents) ||
                !candidate->contains(candidate->mapFromScene(scenePoint))) {
                continue;
            }
            bool clippedAway = false;
            for (QQuickItem* up = candidate->parentItem(); up && !clippedAway;
                 up = up->parentItem()) {
                clippedAway = up->clip() && !up->contains(up->mapFromScene(scenePoint));
            }
            if (!clippedAway) {
                return candidate;
            }
        }
        return nullptr;
    }

    QPoint centreOf(QQuickItem* target) const {
        return target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
    }
    bool click(QQuickItem* target) {
        if (!target) {
            return false;
        }
        QTest::mouseClick(&window_, Qt::LeftButton, Qt::NoModifier, centreOf(target));
        pump();
        return true;
    }
    bool click(const QString& name) { return click(item(name)); }
    void clickAt(QPointF scenePoint) {
        QTest::mouseClick(&window_, Qt::LeftButton, Qt::NoModifier, scenePoint.toPoint());
        pump();
    }
    // Types into the item that has the focus, a key per character.
    void type(const char* text) {
        for (const char* c = text; *c; ++c) {
            QTest::keyClick(&window_, *c);
        }
        pump();
    }
    void hover(QQuickItem* target) {
        QTest::mouseMove(&window_, centreOf(target));
        pump();
    }
    void key(Qt::Key key, bool autoRepeat = false) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(), autoRepeat);
        QCoreApplication::sendEvent(&window_, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(), autoRepeat);
        QCoreApplication::sendEvent(&window_, &release);
        pump();
    }
    // Drags the item down from near its top, well past the pull threshold.
    void pullDown(QQuickItem* target) {
        const QPoint start = target->mapToScene(QPointF(target->width() / 2, 20)).toPoint();
        QTest::mousePress(&window_, Qt::LeftButton, Qt::NoModifier, start);
        for (int step = 1; step <= 12; ++step) {
            QTest::mouseMove(&window_, start + QPoint(0, step * 20), 10);
        }
        QTest::mouseRelease(&window_, Qt::LeftButton, Qt::NoModifier, start + QPoint(0, 240), 10);
        pump();
    }

    // After the palette's change has run its course; false when the file
    // could not be written.
    bool save(const QString& name) {
        loop_.advance(app::ThemeObject::kChangeDuration);
        pump();
        const QDir dir(qEnvironmentVariable("VELTRAKIN_BUILD_DIR") + "/screenshots");
        QDir().mkpath(dir.path());
        return window_.grabWindow().save(dir.filePath(name + ".png"));
    }

    IdentityViews& views() { return *views_; }
    platform::FakeReducedMotion& motion() { return *motion_; }
    app::ThemeController& themes() { return *themes_; }
    app::LocaleController& locales() { return *locales_; }
    QQuickWindow& window() { return window_; }
    QQmlEngine& engine() { return engine_; }
    QQuickItem* root() { return root_; }

  private:
    engine::ManualScheduler& loop_;
    std::function<void()> turn_;
    std::shared_ptr<app::testing::MemoryPreferences> prefs_ =
        std::make_shared<app::testing::MemoryPreferences>();
    std::shared_ptr<platform::FakeReducedMotion> motion_ =
        std::make_shared<platform::FakeReducedMotion>();
    std::unique_ptr<app::LocaleController> locales_;
    std::unique_ptr<app::ThemeController> themes_;
    std::shared_ptr<MatchmakingState> state_;
    QQmlEngine engine_;
    QQuickWindow window_;
    std::unique_ptr<app::OrvelleApp> app_;
    IdentityViews* views_ = nullptr;
    QQuickItem* root_ = nullptr;
};

}  // namespace veltrakin::matchmaking::testing
