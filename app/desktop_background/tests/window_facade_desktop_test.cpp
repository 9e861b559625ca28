// The window facade over the real window-manager and window-to-front
// plug-ins, on a real X window (Xvfb, xcb).
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <QWidget>

#include "app/desktop_background/real_facades.h"
#include "loop_turning_test.h"
#include "test_registrar.h"
#include "veltrakin/engine/async/manual_scheduler.h"
#include "window_manager_plugin.h"
#include "window_to_front_plugin.h"

namespace veltrakin::desktop_background {
namespace {

// The program's main window as far as these plug-ins see it: a top-level
// widget that counts the close events it receives.
class MainWidget : public QWidget {
  public:
    // The tests compare this count with closes to tell a close that reached the widget from one
    // the facade turned into an event.
    int closeEvents = 0;

  protected:
    void closeEvent(QCloseEvent* event) override {
        ++closeEvents;
        QWidget::closeEvent(event);
    }
};

// Wires a real top-level widget, a registrar holding both plug-ins and the facade over one
// messenger, so facade calls reach the plug-ins acting on the X window.
class WindowFacadeDesktopTest : public testing::LoopTurningTest {
  protected:
    WindowFacadeDesktopTest() {
        widget.setWindowTitle("Veltrakin");
        widget.resize(400, 300);
        // winId() creates the native window, so windowHandle() is not null when it is handed to
        // the registrar.
        widget.winId();
        registrar.setWindow(widget.windowHandle());
        registrar.addPlugin(std::make_unique<plugins::WindowManagerPlugin>(registrar));
        registrar.addPlugin(std::make_unique<plugins::WindowToFrontPlugin>(registrar));
        // Counts the close requests the facade reports while closing is prevented.
        window.setOnClose([this] { ++closes; });
    }

    // After show and focus succeed, the loop turns until the window system reports the window
    // active, since the tests read focus state right after.
    void showAndWaitForActive() {
        ASSERT_TRUE(await(window.show()).ok());
        ASSERT_TRUE(await(window.focus()).ok());
        ASSERT_TRUE(turnUntil([&] { return widget.windowHandle()->isActive(); }));
    }

    // Members are built in declaration order, so messenger and widget exist before the registrar
    // and facade that use them.
    engine::Messenger messenger;
    MainWidget widget;
    testing::TestRegistrar registrar{messenger, nullptr};
    WindowManagerFacade window{messenger};
    int closes = 0;
};

// While close is prevented, each close request becomes one onClose event and the widget stays;
// once allowed, the close reaches the widget and hides it.
TEST_F(WindowFacadeDesktopTest, PreventedCloseBecomesAnEventAndTheWindowStays) {
    showAndWaitForActive();
    ASSERT_TRUE(await(window.setPreventClose(true)).ok());

    // What the window system's close button does inside Qt.
    widget.windowHandle()->close();
    ASSERT_TRUE(turnUntil([&] { return closes == 1; }));
    EXPECT_TRUE(widget.isVisible());
    EXPECT_EQ(widget.closeEvents, 0) << "the window never saw the close";

    widget.windowHandle()->close();
    // Prevention lasts until it is switched off, so a second request gives a second event.
    ASSERT_TRUE(turnUntil([&] { return closes == 2; })) << "each close request is an event";

    // The count stays at 2 because an allowed close is not reported as an event.
    ASSERT_TRUE(await(window.setPreventClose(false)).ok());
    widget.windowHandle()->close();
    ASSERT_TRUE(turnUntil([&] { return widget.closeEvents == 1; }));
    EXPECT_FALSE(widget.isVisible());
    EXPECT_EQ(closes, 2);
}

TEST_F(WindowFacadeDesktopTest, HideShowAndTheirQueries) {
    showAndWaitForActive();
    EXPECT_TRUE(await(window.isVisible()).value());
    EXPECT_TRUE(await(window.isFocused()).value());

    ASSERT_TRUE(await(window.hide()).ok());
    EXPECT_FALSE(widget.isVisible());
    EXPECT_FALSE(await(window.isVisible()).value());
    // A hidden window also reports itself as not focused.
    EXPECT_FALSE(await(window.isFocused()).value());

    showAndWaitForActive();
    EXPECT_TRUE(widget.isVisible());
    EXPECT_TRUE(await(window.isVisible()).value());
}

// Another window takes activation, so the facade reports visible but not focused until focus()
// raises it again.
TEST_F(WindowFacadeDesktopTest, FocusBringsTheWindowBackFromBehindAnother) {
    showAndWaitForActive();
    QWidget other;
    other.setWindowTitle("another program");
    other.resize(300, 200);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(turnUntil([&] { return other.windowHandle()->isActive(); }));
    EXPECT_TRUE(await(window.isVisible()).value());
    EXPECT_FALSE(await(window.isFocused()).value()) << "visible, but not in front";

    ASSERT_TRUE(await(window.focus()).ok());
    EXPECT_TRUE(turnUntil([&] { return widget.windowHandle()->isActive(); }));
    EXPECT_TRUE(await(window.isFocused()).value());
}

// destroy() ends the application's loop with code 0 even while close is prevented, and it hides
// the widget without any close event or onClose.
TEST_F(WindowFacadeDesktopTest, DestroyEndsTheLoopWithZeroAndNoCloseRequest) {
    showAndWaitForActive();
    ASSERT_TRUE(await(window.setPreventClose(true)).ok());

    // The returned future is not awaited; the outcome is read from the loop's exit code.
    window.destroy().ignore();
    // The plug-in's answer is a loop task; Qt's loop runs the application's.
    QTimer turn;
    // A zero-interval timer runs the fixture loop's pending tasks on every Qt turn.
    QObject::connect(&turn, &QTimer::timeout, [this] { loop.runUntilIdle(); });
    turn.start(0);
    QTimer stop;
    stop.setSingleShot(true);
    // If destroy never ends the loop, this exits with 1 after 10 s, so the check below fails
    // instead of hanging.
    QObject::connect(&stop, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    stop.start(10000);
    // exec() returns the code the loop was exited with, so 0 here means the exit came from
    // destroy.
    EXPECT_EQ(QCoreApplication::exec(), 0);

    EXPECT_FALSE(widget.isVisible());
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(widget.closeEvents, 0);
}

// With no window registered, hide, show and focus fail with code "no_window", and isVisible fails
// too.
TEST_F(WindowFacadeDesktopTest, WithoutAWindowTheCallsFail) {
    registrar.setWindow(nullptr);
    // Each entry is a pointer to a WindowFacade member, called on window through .*.
    for (auto call : {&WindowFacade::hide, &WindowFacade::show, &WindowFacade::focus}) {
        engine::Result<void> result = await((window.*call)());
        ASSERT_FALSE(result.ok());
        // value() on the failed result is expected to throw ChannelError; the catch checks its
        // code.
        try {
            result.value();
        } catch (const engine::ChannelError& e) {
            EXPECT_EQ(e.code(), "no_window");
        }
    }
    EXPECT_FALSE(await(window.isVisible()).ok());
}

}  // namespace
}  // namespace veltrakin::desktop_background
