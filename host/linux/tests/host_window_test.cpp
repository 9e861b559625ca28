// The main window in process, with the real engine, the real plug-ins and the
// test application from the engine's test bundle.
#include "host_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QQuickItem>
#include <QQuickWindow>
#include <QWidget>
#include <QWindow>
#include <functional>

namespace {

constexpr const char kTestBundleData[] = "engine_test_bundle/data";

std::unique_ptr<HostWindow> createWindow(std::vector<std::string> arguments,
                                         const std::string& data = kTestBundleData,
                                         bool* created = nullptr) {
    EngineProject project(data);
    project.SetEntrypointArguments(std::move(arguments));
    auto window = std::make_unique<HostWindow>(project);
    const bool ok = window->CreateNativeWindow(QStringLiteral("Veltrakin"), QtWindow::Point{10, 10},
                                               QtWindow::Size{1280, 800});
    if (created != nullptr) {
        *created = ok;
    }
    return window;
}

void flushDeferredDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

int visibleTopLevelWidgets() {
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        count += widget->isVisible() ? 1 : 0;
    }
    return count;
}

QWindow* engineView() {
    for (QWindow* candidate : QGuiApplication::allWindows()) {
        if (candidate->objectName() == "veltrakinEngineView") {
            return candidate;
        }
    }
    return nullptr;
}

// The number of items in the engine view's content: 1 once the application
// has handed over its root.
qsizetype rootItems() {
    auto* view = qobject_cast<QQuickWindow*>(engineView());
    return view != nullptr ? view->contentItem()->childItems().size() : 0;
}

// Turns the loop until the application's root is in the engine view, then a
// few turns more: the engine reports the first frame as a loop task after it.
void turnLoopPastTheRoot() {
    for (int i = 0; i < 500 && rootItems() == 0; ++i) {
        QCoreApplication::processEvents();
    }
    for (int i = 0; i < 10; ++i) {
        QCoreApplication::processEvents();
    }
}

// Notes whether the application's root was in the engine view when the main
// window was shown.
class WatchesFirstShow : public QObject {
  public:
    WatchesFirstShow() { qApp->installEventFilter(this); }
    ~WatchesFirstShow() override { qApp->removeEventFilter(this); }

    qsizetype rootItemsWhenShown = -1;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && rootItemsWhenShown < 0) {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget != nullptr && widget->isWindow() && widget->windowTitle() == "Veltrakin") {
                rootItemsWhenShown = rootItems();
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

// The window is shown with its first frame, which is the application's
// first screen: not before the application has handed over its root.
TEST(HostWindow, HiddenUntilTheApplicationsRootIsInTheView) {
    WatchesFirstShow watch;
    auto window = createWindow({});
    ASSERT_NE(window->WindowHandle(), nullptr);
    EXPECT_FALSE(window->WindowHandle()->isVisible()) << "the application has not run yet";
    turnLoopPastTheRoot();
    EXPECT_TRUE(window->WindowHandle()->isVisible());
    EXPECT_EQ(watch.rootItemsWhenShown, 1) << "shown once the root is in the view";
    window.reset();
    flushDeferredDeletes();
}

TEST(HostWindow, ShownAtTheFirstFrameUnlessAnArgumentIsExactlyMinimized) {
    const struct {
        std::vector<std::string> arguments;
        bool shown;
    } cases[] = {
        {{}, true},
        {{"--minimized"}, false},
        {{"other", "--minimized"}, false},
        {{"--Minimized"}, true},
        {{"--minimized=1"}, true},
        {{"--minimized "}, true},
        {{"-minimized"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.empty() ? std::string("no arguments") : c.arguments.back());
        bool created = false;
        auto window = createWindow(c.arguments, kTestBundleData, &created);
        ASSERT_TRUE(created);
        ASSERT_NE(window->WindowHandle(), nullptr);
        turnLoopPastTheRoot();
        EXPECT_EQ(window->WindowHandle()->isVisible(), c.shown);
        // Shown or not, the view is the top-level window's child (plug-ins
        // find the window through it); it is visible only with the window.
        ASSERT_NE(engineView(), nullptr);
        EXPECT_EQ(engineView()->parent(), window->WindowHandle()->windowHandle());
        EXPECT_EQ(engineView()->isVisible(), c.shown);
        window.reset();
        flushDeferredDeletes();
    }
}

TEST(HostWindow, TheViewIsTheOnlyContentAndFillsTheWindow) {
    auto window = createWindow({});
    turnLoopPastTheRoot();
    QWidget* widget = window->WindowHandle();
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->windowTitle(), "Veltrakin");
    EXPECT_EQ(widget->size(), QSize(1280, 800));
    EXPECT_EQ(widget->minimumSize(), QSize(1100, 700));
    EXPECT_TRUE(widget->findChildren<QWidget*>().isEmpty());

    QWindow* view = engineView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->parent(), widget->windowHandle());
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->geometry(), widget->rect());

    widget->resize(1400, 900);
    EXPECT_EQ(view->geometry(), QRect(0, 0, 1400, 900));
    window.reset();
    flushDeferredDeletes();
}

// Out of sight (hidden in the tray, minimised) the view is hidden, so it
// draws nothing; it is shown again with the window.
TEST(HostWindow, TheViewIsVisibleOnlyWhileTheWindowIsShownAndNotMinimised) {
    auto window = createWindow({});
    turnLoopPastTheRoot();
    QWidget* widget = window->WindowHandle();
    ASSERT_NE(widget, nullptr);
    QWindow* view = engineView();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->isVisible());
    const struct {
        const char* step;
        std::function<void(QWidget&)> apply;
        bool visible;
    } steps[] = {
        {"hidden", [](QWidget& w) { w.hide(); }, false},
        {"shown by its QWindow, as the window plug-in does",
         [](QWidget& w) { w.windowHandle()->show(); }, true},
        {"minimised", [](QWidget& w) { w.setWindowState(Qt::WindowMinimized); }, false},
        {"restored", [](QWidget& w) { w.setWindowState(Qt::WindowNoState); }, true},
        {"minimised, then hidden",
         [](QWidget& w) {
             w.showMinimized();
             w.hide();
         },
         false},
        {"shown normal", [](QWidget& w) { w.showNormal(); }, true},
        {"hidden by its QWindow", [](QWidget& w) { w.windowHandle()->hide(); }, false},
        {"shown minimised", [](QWidget& w) { w.showMinimized(); }, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        step.apply(*widget);
        QCoreApplication::processEvents();
        EXPECT_EQ(view->isVisible(), step.visible);
        EXPECT_EQ(view->parent(), widget->windowHandle());
    }
    window.reset();
    flushDeferredDeletes();
}

TEST(HostWindow, NoWindowWhenTheEngineHasNoApplicationLibrary) {
    bool created = true;
    auto window = createWindow({}, "no_such_folder/data", &created);
    EXPECT_FALSE(created);
    EXPECT_EQ(window->WindowHandle(), nullptr);
    EXPECT_EQ(visibleTopLevelWidgets(), 0);
    window.reset();
    flushDeferredDeletes();
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
}

}  // namespace
