/*
 * BackgroundController turns a window close into hiding and keeps a tray menu, and it notifies
 * about crew events while the player is away. start() reads the autostart state and makes close an
 * event. It then installs the tray, undoing close-to-tray if that fails, and listens for updates.
 * Every hide arms a timer. When it fires and an update is ready, the program restarts with
 * "--minimized". The flags hidden_, hiddenLongEnough_ and exiting_ are shared by all handlers, and
 * exiting_ stops close handling, installs and notifications. Work started by desktop callbacks
 * goes through detach, so its failures reach the uncaught-error route.
 */
#include "app/desktop_background/background_controller.h"

#include <exception>
#include <type_traits>

#include "app/desktop_background/error_type_name.h"
#include "app/diagnostics/diag_log.h"
#include "veltrakin/engine/async/error_route.h"

namespace veltrakin::desktop_background {

namespace {

using engine::Future;

constexpr const char* kLogTag = "bg";

void log(const std::string& message) {
    app::DiagLog::log(kLogTag, message);
}

const char* text(bool value) {
    return value ? "true" : "false";
}

// Work started by a desktop event: nobody waits for it, so its failure goes
// to the uncaught-error route.
void detach(Future<void> work) {
    // Success is ignored; only a failed result is reported.
    work.onComplete([](const engine::Result<void>& result) {
        if (!result.ok()) {
            engine::reportUncaughtError(result.error(), engine::kZoneTag);
        }
    });
}

}  // namespace

BackgroundController::BackgroundController(BackgroundFacades facades, BackgroundStrings strings,
                                           BackgroundUpdates* updates, bool startMinimized,
                                           engine::Scheduler& scheduler)
    : facades_(std::move(facades)),
      strings_(std::move(strings)),
      updates_(updates),
      startMinimized_(startMinimized),
      scheduler_(scheduler) {}

BackgroundController::~BackgroundController() {
    // Cancelling the timer, removing the listener and clearing the close handler keep callbacks
    // that capture `this` from running after destruction.
    cancelHiddenTimer();
    if (updates_ && updateListener_) {
        updates_->removeListener(*updateListener_);
    }
    facades_.window->setOnClose({});
}

std::vector<TrayMenuEntry> BackgroundController::_menu() const {
    // Only the autostart entry carries a checked state. _toggleAutostart rebuilds the menu after
    // each toggle.
    return {{false, "open", strings_.open, std::nullopt},
            {false, "autostart", strings_.autostart, autostartEnabled_},
            kTraySeparator,
            {false, "quit", strings_.quit, std::nullopt}};
}

Future<void> BackgroundController::start() {
    // Read first, so the menu passed to the tray already shows the real checkbox state.
    autostartEnabled_ = co_await facades_.autostart->isEnabled();

    co_await facades_.window->setPreventClose(true);
    facades_.window->setOnClose([this] { detach(onCloseRequested()); });

    // The error is held in a variable because co_await may not appear inside a catch handler.
    std::exception_ptr trayFailure;
    try {
        co_await facades_.tray->install(
            kTrayIconAsset, _menu(), [this] { detach(showWindow()); },
            [this](const std::string& key) { detach(onMenu(key)); }, kTrayTooltip);
    } catch (...) {
        trayFailure = std::current_exception();
    }
    if (trayFailure) {
        // Without a tray a hidden window could never come back.
        co_await undoCloseToTray();
        log("tray unavailable");
        // Rethrows the tray's own error, after the cleanup.
        std::rethrow_exception(trayFailure);
    }

    if (updates_) {
        // Lets an update that becomes ready later trigger the install once the window has been
        // hidden long enough.
        updateListener_ = updates_->addListener([this] { _maybeInstallWhileHidden(); });
    }
    if (startMinimized_) {
        co_await facades_.window->hide();
        // Starting minimized counts as a hide, so the install timer starts here too.
        _markHidden();
    }
    log(std::string("started minimized=") + text(startMinimized_) +
        " autostart=" + text(autostartEnabled_));
}

Future<void> BackgroundController::undoCloseToTray() {
    // Cleared first, so a close during the cleanup is no longer turned into a hide.
    facades_.window->setOnClose({});
    // Each step is tried on its own; the tray's error is the one that counts.
    try {
        co_await facades_.window->setPreventClose(false);
    } catch (...) {
    }
    // Stays true if isVisible fails, so nothing is shown on an unknown state.
    bool visible = true;
    try {
        visible = co_await facades_.window->isVisible();
    } catch (...) {
    }
    // Only the window the host keeps hidden for "--minimized" is shown here:
    // any other hidden window is one whose first frame has not come yet, and
    // the host shows it with that frame (shown now, it would show no screen).
    if (!visible && startMinimized_) {
        try {
            co_await facades_.window->show();
        } catch (...) {
        }
    }
}

void BackgroundController::cancelHiddenTimer() {
    if (hiddenTimer_) {
        scheduler_.cancelTimer(*hiddenTimer_);
        // Reset so a second cancel does nothing.
        hiddenTimer_.reset();
    }
}

void BackgroundController::_markHidden() {
    hidden_ = true;
    // Each hide restarts the full count of kHiddenInstallDelay (300 s), and the previous timer is
    // cancelled, so only one timer is ever running.
    hiddenLongEnough_ = false;
    cancelHiddenTimer();
    hiddenTimer_ = scheduler_.startTimer(
        std::chrono::duration_cast<engine::Scheduler::Duration>(kHiddenInstallDelay), [this] {
            hiddenTimer_.reset();
            hiddenLongEnough_ = true;
            _maybeInstallWhileHidden();
        });
}

void BackgroundController::_maybeInstallWhileHidden() {
    // For example, hidden for 300 s with no update ready returns here; the update listener calls
    // again once one is ready.
    if (!updates_ || exiting_ || !hidden_ || !hiddenLongEnough_ || !updates_->isReady()) {
        return;
    }
    // Set before the restart, so close, quit, notifications and a second install are refused while
    // it runs.
    exiting_ = true;
    log("installing ready update while hidden");
    // A successful install ends the process; coming back means it did not.
    std::weak_ptr<bool> alive = alive_;
    updates_->restartNow({"--minimized"})
        .onComplete([this, alive](const engine::Result<void>& result) {
            // The controller is gone, so `this` must not be touched.
            if (alive.expired()) {
                return;
            }
            // hiddenLongEnough_ stays true, so the next update notification can try again.
            exiting_ = false;
            log("install while hidden failed");
            if (!result.ok()) {
                engine::reportUncaughtError(result.error(), engine::kZoneTag);
            }
        });
}

Future<void> BackgroundController::showWindow() {
    hidden_ = false;
    hiddenLongEnough_ = false;
    cancelHiddenTimer();
    co_await facades_.window->show();
    co_await facades_.window->focus();
}

Future<void> BackgroundController::onCloseRequested() {
    // A close during quit or an install is ignored.
    if (exiting_) {
        co_return;
    }
    co_await facades_.window->hide();
    _markHidden();
    // The notice is shown only after the first hide for this controller.
    if (!hiddenNoticeShown_) {
        hiddenNoticeShown_ = true;
        co_await _notify(strings_.hiddenTitle, strings_.hiddenBody);
    }
}

Future<void> BackgroundController::onMenu(std::string key) {
    if (key == "open") {
        co_await showWindow();
    } else if (key == "autostart") {
        co_await _toggleAutostart();
    } else if (key == "quit") {
        co_await quit();
    }
}

Future<void> BackgroundController::_toggleAutostart() {
    std::exception_ptr failure;
    try {
        if (autostartEnabled_) {
            co_await facades_.autostart->disable();
        } else {
            co_await facades_.autostart->enable();
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // The cached flag flips only on success; the menu is refreshed either way, so the checkbox
    // always matches the flag.
    if (failure) {
        log("autostart toggle failed: " + errorTypeName(failure));
    } else {
        autostartEnabled_ = !autostartEnabled_;
        log(std::string("autostart=") + text(autostartEnabled_));
    }
    co_await facades_.tray->updateMenu(_menu());
}

Future<void> BackgroundController::quit() {
    if (exiting_) {
        co_return;
    }
    // Set first, so a second quit returns at once.
    exiting_ = true;
    cancelHiddenTimer();
    log("quit");
    if (updates_) {
        try {
            // Failures of applyOnExit and tray destroy are swallowed so the window is still
            // destroyed; a failure of the window's destroy propagates.
            co_await updates_->applyOnExit();
        } catch (...) {
        }
    }
    try {
        co_await facades_.tray->destroy();
    } catch (...) {
    }
    co_await facades_.window->destroy();
}

Future<void> BackgroundController::_notify(std::string title, std::string body) {
    std::exception_ptr failure;
    try {
        co_await facades_.notifier->show(std::move(title), std::move(body));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        log("notification failed: " + errorTypeName(failure));
    }
}

Future<void> BackgroundController::onCrewEvents(std::vector<CrewEvent> events) {
    // An empty batch or a program that is exiting produces no notification.
    if (events.empty() || exiting_) {
        co_return;
    }
    // When hidden_ is true the window checks are skipped. A visible and focused window drops the
    // whole batch, while a visible but unfocused one still gets notifications.
    if (!hidden_) {
        // The player is looking at the program.
        const bool visible = co_await facades_.window->isVisible();
        bool focused = false;
        if (visible) {
            focused = co_await facades_.window->isFocused();
        }
        if (focused) {
            co_return;
        }
    }
    for (const CrewEvent& event : events) {
        // A new request uses the requester's name as the body; every other event kind uses the
        // joined texts.
        if (const auto* request = std::get_if<NewRequestEvent>(&event)) {
            co_await _notify(strings_.newRequestTitle, request->requesterUsername);
        } else {
            co_await _notify(strings_.joinedTitle, strings_.joinedBody);
        }
    }
}

}  // namespace veltrakin::desktop_background
