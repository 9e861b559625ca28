// Background mode on virtual time, with recording facades and a recording
// update controller: closing to the tray, the tray menu, crew notifications,
// the install while hidden and quitting.
#include "app/desktop_background/background_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "app/desktop_background/background_strings.h"
#include "app/diagnostics/diag_log.h"
#include "app/l10n/l.h"
#include "recording_facades.h"
#include "temp_folder.h"
#include "veltrakin/engine/async/error_route.h"
#include "veltrakin/engine/async/manual_scheduler.h"

namespace veltrakin::desktop_background {
namespace {

using namespace std::chrono_literals;
using testing::FakeUpdates;
using testing::Journal;
using testing::RecordingAutostart;
using testing::RecordingNotifier;
using testing::RecordingTray;
using testing::RecordingWindow;

constexpr const char* kNotice =
    "notify Veltrakin keeps running in the background | Right-click the icon near the clock to "
    "quit.";

// Each test builds the controller over four recording facades that all append to one journal, so
// the order of calls across window, tray, autostart and notifier can be checked as one list; the
// manual scheduler fires timers only when the test advances virtual time.
class BackgroundControllerTest : public ::testing::Test {
  protected:
    BackgroundControllerTest() {
        // The diagnostic log is written into the temporary folder so that bgLines can read the
        // "[bg]" messages back from the file.
        app::DiagLog::enable((folder.path() / "veltrakin.log").string());
        // Errors that reach the uncaught route are collected as "tag: description" strings for the
        // tests to compare; the handler that was there before is kept so the destructor can put it
        // back.
        previousRoute = engine::setUncaughtErrorHandler(
            [this](std::exception_ptr error, const std::string&, const std::string& tag) {
                uncaught.push_back(tag + ": " + engine::describeError(error));
            });
    }
    ~BackgroundControllerTest() override {
        // The controller is destroyed and the loop drained before the error handler and the log
        // are restored, so work the controller posted while being torn down still runs against the
        // test's handler and log.
        controller.reset();
        loop.runUntilIdle();
        engine::setUncaughtErrorHandler(previousRoute);
        app::DiagLog::resetForTesting();
    }

    BackgroundController& make(bool startMinimized = false, bool withUpdates = true) {
        // Builds the controller, replacing any earlier one, with English strings for the Windows
        // startup system; withUpdates false hands it a null update controller instead of the fake.
        // The controller is not started here.
        controller = std::make_unique<BackgroundController>(
            BackgroundFacades{window, tray, autostart, notifier},
            backgroundStringsFor(app::lookupL("en"), StartupSystem::windows),
            withUpdates ? &updates : nullptr, startMinimized, loop);
        return *controller;
    }
    BackgroundController& started(bool startMinimized = false, bool withUpdates = true) {
        BackgroundController& made = make(startMinimized, withUpdates);
        // Start must succeed, and the journal is then cleared so each test sees only what happens
        // after start.
        EXPECT_TRUE(run(made.start()).ok());
        journal.clear();
        return made;
    }
    engine::Result<void> run(engine::Future<void> future) {
        future.ignore();  // the test reads the outcome itself
        loop.runUntilIdle();
        EXPECT_TRUE(future.isReady());
        // If the future never became ready, the EXPECT above has already failed and a success is
        // returned, so the result of an unready future is never read.
        return future.isReady() ? *future.result() : engine::Result<void>::success(engine::Unit{});
    }
    void closeWindow() {
        window->requestClose();
        // The close request goes through the window's close callback, and draining the loop lets
        // the controller's reply reach the journal before the test reads it.
        loop.runUntilIdle();
    }
    // Moves virtual time forward, which fires every timer that falls due inside that span.
    void minutes(int count) { loop.advance(std::chrono::minutes(count)); }

    // The messages of the "bg" lines, in order.
    std::vector<std::string> bgLines() const {
        // The whole file is read on each call, so messages from an earlier controller in the same
        // test are still in the list.
        std::ifstream in(folder.path() / "veltrakin.log");
        std::vector<std::string> lines;
        std::string line;
        while (std::getline(in, line)) {
            const auto at = line.find(" [bg] ");
            if (at != std::string::npos) {
                // " [bg] " is six characters long, so the message begins right after the tag: a
                // line ending in " [bg] quit" gives "quit".
                lines.push_back(line.substr(at + 6));
            }
        }
        return lines;
    }
    std::size_t count(const std::string& call) const {
        // Counts exact matches of one journal entry, for checks where the position of the entry
        // does not matter.
        return static_cast<std::size_t>(std::count(journal.begin(), journal.end(), call));
    }

    // Members are destroyed in reverse order, so the scheduler, declared first, outlives the
    // facades, the fake and the controller that use it.
    engine::ManualScheduler loop;
    engine::ScopedScheduler scope{loop};
    veltrakin::testing::TempFolder folder;
    Journal journal;
    std::vector<std::string> uncaught;
    engine::ErrorHandler previousRoute;
    std::shared_ptr<RecordingWindow> window = std::make_shared<RecordingWindow>(journal);
    std::shared_ptr<RecordingTray> tray = std::make_shared<RecordingTray>(journal);
    std::shared_ptr<RecordingAutostart> autostart = std::make_shared<RecordingAutostart>(journal);
    std::shared_ptr<RecordingNotifier> notifier = std::make_shared<RecordingNotifier>(journal);
    // The fake is passed by address only when withUpdates is set; it is declared before the
    // controller and so outlives it.
    FakeUpdates updates{journal};
    std::unique_ptr<BackgroundController> controller;
};

std::vector<TrayMenuEntry> menuWith(bool autostartChecked) {
    // Only the autostart entry carries a checkbox state; the other entries have none.
    return {{false, "open", "Open Veltrakin", std::nullopt},
            {false, "autostart", "Start with Windows", autostartChecked},
            kTraySeparator,
            {false, "quit", "Quit", std::nullopt}};
}

TEST_F(BackgroundControllerTest, StartReadsAutostartPreventsCloseAndInstallsTheTray) {
    autostart->enabled = true;
    ASSERT_TRUE(run(make().start()).ok());
    // The autostart state is read before close is prevented and before the tray is installed, so
    // the first menu already shows the checkbox as checked.
    EXPECT_EQ(journal, (Journal{"autostart.isEnabled", "window.setPreventClose true",
                                "tray.install assets/tray/veltrakin.ico Veltrakin"}));
    ASSERT_EQ(tray->menus.size(), 1u);
    EXPECT_EQ(tray->menus[0], menuWith(true));
    EXPECT_TRUE(window->hasCloseCallback());
    EXPECT_FALSE(controller->hidden());
    EXPECT_EQ(bgLines(), (std::vector<std::string>{"started minimized=false autostart=true"}));
}

TEST_F(BackgroundControllerTest, ClosingTwiceHidesBothTimesWithOneNotice) {
    started();
    closeWindow();
    // The two minutes fall inside the hidden spell, so the second close happens while the first
    // close's timer is still pending.
    minutes(2);
    closeWindow();
    EXPECT_EQ(journal, (Journal{"window.hide", kNotice, "window.hide"}));
    EXPECT_TRUE(controller->hidden());
    EXPECT_EQ(loop.pendingTimers(), 1u) << "the second close restarted the one hidden timer";
}

TEST_F(BackgroundControllerTest, StartingMinimizedHidesAtOnceWithoutNotice) {
    // A start with startMinimized hides the window as its last step without showing the notice, so
    // hiddenNoticeShown stays false.
    ASSERT_TRUE(run(make(true).start()).ok());
    ASSERT_FALSE(journal.empty());
    EXPECT_EQ(journal.back(), "window.hide");
    EXPECT_EQ(count(kNotice), 0u);
    EXPECT_TRUE(controller->hidden());
    EXPECT_FALSE(controller->hiddenNoticeShown());
    EXPECT_EQ(bgLines(), (std::vector<std::string>{"started minimized=true autostart=false"}));

    // The first real close still shows the notice.
    journal.clear();
    closeWindow();
    EXPECT_EQ(count(kNotice), 1u);
}

TEST_F(BackgroundControllerTest, TrayClickAndOpenShowAndFocusTheWindow) {
    started();
    closeWindow();
    journal.clear();
    // A click on the tray while hidden shows and focuses the window and cancels the pending hidden
    // timer, as the timer count below confirms.
    tray->click();
    loop.runUntilIdle();
    EXPECT_EQ(journal, (Journal{"window.show", "window.focus"}));
    EXPECT_FALSE(controller->hidden());
    EXPECT_EQ(loop.pendingTimers(), 0u);

    journal.clear();
    tray->choose("open");
    // A key that is not in the menu records nothing, so the journal holds only the show and focus
    // of "open".
    tray->choose("no-such-key");
    loop.runUntilIdle();
    EXPECT_EQ(journal, (Journal{"window.show", "window.focus"}));
}

TEST_F(BackgroundControllerTest, CrewEventsAreNotifiedUnlessThePlayerIsLooking) {
    // A request without a name still notifies, with an empty body, as the second expected
    // notification shows.
    const std::vector<CrewEvent> events{NewRequestEvent{"Ana"}, NewRequestEvent{""}, JoinedEvent{}};
    const Journal notifications{"notify Someone wants to join your beacon | Ana",
                                "notify Someone wants to join your beacon | ",
                                "notify Your request was accepted | Join the voice channel in "
                                "Veltrakin."};
    struct Case {
        const char* what;
        bool hide;
        bool visible;
        bool focused;
        Journal expected;
    };
    const std::vector<Case> cases{
        {"visible and focused: dropped",
         false,
         true,
         true,
         {"window.isVisible", "window.isFocused"}},
        {"visible, another program in front",
         false,
         true,
         false,
         {"window.isVisible", "window.isFocused"}},
        {"not visible though not hidden by us", false, false, true, {"window.isVisible"}},
        {"hidden: the window is not asked", true, false, false, {}},
    };
    // The window is asked whether it is visible, and is asked about focus only if it is; a
    // controller that hid the window itself asks neither question and always notifies.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // started() replaces the controller on each pass, so no case inherits hidden state from
        // the case before; the window flags do carry over and are set anew just below.
        started();
        if (c.hide) {
            closeWindow();
            journal.clear();
        }
        window->visible = c.visible;
        window->focused = c.focused;
        Journal expected = c.expected;
        // Notifications are expected unless the window is both visible and focused, or whenever
        // the controller hid it: only the first case, visible and focused and not hidden, expects
        // the two queries alone.
        if (!(c.visible && c.focused) || c.hide) {
            expected.insert(expected.end(), notifications.begin(), notifications.end());
        }
        ASSERT_TRUE(run(controller->onCrewEvents(events)).ok());
        EXPECT_EQ(journal, expected);
        journal.clear();
        ASSERT_TRUE(run(controller->onCrewEvents({})).ok());
        EXPECT_TRUE(journal.empty()) << "an empty list does nothing";
    }
}

TEST_F(BackgroundControllerTest, AFailedNotificationIsLoggedAndTheNextOneStillGoes) {
    started();
    // Without focus the visible window no longer holds the notifications back.
    window->focused = false;
    notifier->fail = true;
    // With the notifier set to fail, onCrewEvents still succeeds and the JoinedEvent notice is
    // still attempted after the failed one; the failure is logged with the error's name.
    ASSERT_TRUE(run(controller->onCrewEvents({NewRequestEvent{"Ana"}, JoinedEvent{}})).ok());
    EXPECT_EQ(count("notify Your request was accepted | Join the voice channel in Veltrakin."), 1u);
    const std::vector<std::string> lines = bgLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "notification failed: NotificationError");
    closeWindow();
    EXPECT_TRUE(controller->hidden()) << "a failed notice does not stop the hiding";
}

TEST_F(BackgroundControllerTest, AReadyUpdateInstallsAfterFiveUninterruptedHiddenMinutes) {
    updates.ready = true;
    started();
    // The timer needs five hidden minutes without a break: the click at minute 4 cancels the first
    // spell, the close at minute 6 starts a new one, and that spell reaches five minutes at minute
    // 11.
    closeWindow();  // minute 0
    minutes(4);
    tray->click();  // minute 4
    loop.runUntilIdle();
    minutes(2);
    closeWindow();  // minute 6
    minutes(4);     // minute 10
    EXPECT_EQ(count("updates.restartNow --minimized"), 0u) << "not at minute 5";
    minutes(1);  // minute 11
    EXPECT_EQ(count("updates.restartNow --minimized"), 1u);
    // The install passes "--minimized" to the restart and leaves the controller exiting.
    EXPECT_TRUE(controller->exiting());
    const std::vector<std::string> lines = bgLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "installing ready update while hidden");
    minutes(30);
    updates.becomeReady();
    // A later becomeReady while already exiting does not start a second install.
    EXPECT_EQ(count("updates.restartNow --minimized"), 1u) << "at most once";
}

TEST_F(BackgroundControllerTest, AnUpdateReadyAtMinuteTwentyOfAHiddenSpellInstallsAtOnce) {
    started();
    closeWindow();
    // After twenty hidden minutes the spell is already long enough, so an update that becomes
    // ready later installs at the moment it does, with no new wait.
    minutes(20);
    EXPECT_TRUE(controller->hiddenLongEnough());
    EXPECT_EQ(count("updates.restartNow --minimized"), 0u);
    updates.becomeReady();
    EXPECT_EQ(count("updates.restartNow --minimized"), 1u);
}

TEST_F(BackgroundControllerTest, WithoutAnUpdateControllerNothingIsInstalledWhileHidden) {
    // With a null update controller a long enough hidden spell ends in nothing, and the controller
    // never enters the exiting state.
    started(false, false);
    closeWindow();
    minutes(20);
    EXPECT_TRUE(controller->hiddenLongEnough());
    EXPECT_FALSE(controller->exiting());
}

// Mend: an install while hidden that does not end the process gives closing,
// notifications and "Quit" back; a failure still reaches the error route.
TEST_F(BackgroundControllerTest, AnInstallWhileHiddenThatComesBackClearsExiting) {
    struct Case {
        const char* what;
        bool fails;
    };
    // Completing the fake's restart promise, with a value or with an exception, stands for
    // restartNow returning or failing; in both cases exiting is cleared, the window stays hidden
    // and the log records the failed install.
    for (const Case c : {Case{"restartNow returns", false}, Case{"relaunch fails", true}}) {
        SCOPED_TRACE(c.what);
        uncaught.clear();
        updates.ready = true;
        // A minimized start hides the window at once, so five minutes of virtual time make a full
        // hidden spell.
        started(true);
        minutes(5);
        ASSERT_TRUE(controller->exiting());
        if (c.fails) {
            updates.restart.setException(std::runtime_error("program did not start"));
        } else {
            updates.restart.setValue();
        }
        loop.runUntilIdle();
        EXPECT_FALSE(controller->exiting());
        EXPECT_TRUE(controller->hidden()) << "the window stays hidden";
        const std::vector<std::string> lines = bgLines();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), "install while hidden failed");
        // Only the exception reaches the uncaught route, and it does so under the tag "zone".
        EXPECT_EQ(uncaught, c.fails ? std::vector<std::string>{"zone: program did not start"}
                                    : std::vector<std::string>{});
        EXPECT_EQ(count("window.show"), 0u);

        journal.clear();
        closeWindow();
        ASSERT_FALSE(journal.empty()) << "closing works again";
        EXPECT_EQ(journal.front(), "window.hide") << "closing works again";
        window->focused = false;
        ASSERT_TRUE(run(controller->onCrewEvents({JoinedEvent{}})).ok());
        EXPECT_EQ(count("notify Your request was accepted | Join the voice channel in Veltrakin."),
                  1u);
        // Quit works again after the install came back, and destroying the window is its last
        // step.
        tray->choose("quit");
        loop.runUntilIdle();
        ASSERT_FALSE(journal.empty());
        EXPECT_EQ(journal.back(), "window.destroy");
        // Gives the next pass a new promise, since this one was completed above.
        updates.restart = engine::Promise<void>();
    }
}

TEST_F(BackgroundControllerTest, ChoosingAutostartTwiceReturnsTheCheckboxToItsFirstState) {
    started();
    // The checkbox starts unchecked because the recording autostart reports disabled by default:
    // the first choice enables and redraws a checked menu, the second disables and redraws an
    // unchecked one.
    tray->choose("autostart");
    loop.runUntilIdle();
    tray->choose("autostart");
    loop.runUntilIdle();
    EXPECT_EQ(journal, (Journal{"autostart.enable", "tray.updateMenu", "autostart.disable",
                                "tray.updateMenu"}));
    ASSERT_EQ(tray->menus.size(), 3u);
    EXPECT_EQ(tray->menus[1], menuWith(true));
    EXPECT_EQ(tray->menus[2], menuWith(false));
    const std::vector<std::string> lines = bgLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(lines.end() - 2, lines.end()),
              (std::vector<std::string>{"autostart=true", "autostart=false"}));
}

TEST_F(BackgroundControllerTest, AFailedToggleKeepsTheStateAndRedrawsTheMenu) {
    started();
    // When enable fails, the state stays false and the menu is still redrawn, with the checkbox
    // unchecked, so it matches the unchanged state.
    autostart->fail = true;
    tray->choose("autostart");
    loop.runUntilIdle();
    EXPECT_FALSE(controller->autostartEnabled());
    EXPECT_EQ(journal, (Journal{"autostart.enable", "tray.updateMenu"}));
    ASSERT_FALSE(tray->menus.empty());
    EXPECT_EQ(tray->menus.back(), menuWith(false));
    const std::vector<std::string> lines = bgLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "autostart toggle failed: AutostartError");
}

TEST_F(BackgroundControllerTest, QuitInstallsAReadyUpdateThenRemovesTrayAndWindowOnce) {
    struct Case {
        const char* what;
        bool withUpdates;
        bool trayFails;
        Journal expected;
    };
    // An update is applied on exit only when an update controller is present, and always before
    // the tray and then the window are removed; a tray that fails to be destroyed does not stop
    // the window from being destroyed.
    const std::vector<Case> cases{
        {"with a ready update",
         true,
         false,
         {"updates.applyOnExit", "tray.destroy", "window.destroy"}},
        {"without an update controller", false, false, {"tray.destroy", "window.destroy"}},
        {"the tray's failure is ignored", false, true, {"tray.destroy", "window.destroy"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // updates.ready is set in every case, but only the first case hands the fake to the
        // controller.
        updates.ready = true;
        tray->failDestroy = c.trayFails;
        started(false, c.withUpdates);
        closeWindow();
        journal.clear();
        tray->choose("quit");
        loop.runUntilIdle();
        EXPECT_EQ(journal, c.expected);
        const std::vector<std::string> lines = bgLines();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), "quit");
        EXPECT_EQ(loop.pendingTimers(), 0u) << "the hidden timer is cancelled";

        // Once exiting: no second quit, no hiding, no notification, no install.
        journal.clear();
        // While exiting, a second quit, a close, crew events and ten more minutes of virtual time
        // all leave the journal empty.
        tray->choose("quit");
        closeWindow();
        ASSERT_TRUE(run(controller->onCrewEvents({JoinedEvent{}})).ok());
        minutes(10);
        EXPECT_TRUE(journal.empty());
    }
}

// Mend: without a tray the window could never come back, so closing is given
// back to the window and the window kept hidden for "--minimized" is shown.
TEST_F(BackgroundControllerTest, ATrayThatCannotBeInstalledUndoesCloseToTray) {
    tray->failInstall = true;
    window->visible = false;  // the host kept it hidden for "--minimized"
    // A failed tray install makes start fail with tray_unavailable before any hiding, so the
    // controller never hides the window even though it was made with startMinimized.
    const engine::Result<void> outcome = run(make(true).start());
    ASSERT_FALSE(outcome.ok());
    EXPECT_EQ(engine::describeError(outcome.error()), "tray_unavailable");
    // Close prevention is undone before the window is asked about visibility, and the window is
    // shown only because it is hidden on a minimized start.
    EXPECT_EQ(journal,
              (Journal{"autostart.isEnabled", "window.setPreventClose true",
                       "tray.install assets/tray/veltrakin.ico Veltrakin",
                       "window.setPreventClose false", "window.isVisible", "window.show"}));
    EXPECT_FALSE(window->hasCloseCallback());
    EXPECT_FALSE(controller->hidden());
    EXPECT_EQ(bgLines(), (std::vector<std::string>{"tray unavailable"}));

    // A visible window is left as it is, and so is a hidden one of a start
    // without "--minimized": its first frame has not come yet, and the host
    // shows it with that frame.
    const struct {
        bool startMinimized;
        bool visible;
    } leftAlone[] = {{true, true}, {false, true}, {false, false}};
    for (const auto& c : leftAlone) {
        SCOPED_TRACE(std::string(c.startMinimized ? "minimized, " : "") +
                     (c.visible ? "visible" : "hidden"));
        journal.clear();
        window->visible = c.visible;
        // Each pass builds a new controller over the same facades; start still fails, since the
        // tray keeps failing to install.
        ASSERT_FALSE(run(make(c.startMinimized).start()).ok());
        EXPECT_EQ(count("window.show"), 0u);
        EXPECT_FALSE(window->hasCloseCallback());
    }
}

}  // namespace
}  // namespace veltrakin::desktop_background
