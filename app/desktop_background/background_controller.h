// Background mode: closing the main window hides it, a tray icon with a small
// menu brings it back, switches launch at startup and quits, crew events
// become desktop notifications while the player is not looking, and a ready
// update is installed once the window has stayed hidden for five minutes,
// the program coming back hidden. It reaches the desktop only through the
// four facades. Every line it logs has the tag "bg".
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/desktop_background/background_strings.h"
#include "app/desktop_background/background_updates.h"
#include "app/desktop_background/crew_event_detector.h"
#include "app/desktop_background/facades.h"
#include "app/desktop_background/tray_menu_entry.h"
#include "veltrakin/engine/async/future.h"
#include "veltrakin/engine/async/scheduler.h"

namespace veltrakin::desktop_background {

struct BackgroundFacades {
    std::shared_ptr<WindowFacade> window;
    std::shared_ptr<TrayFacade> tray;
    std::shared_ptr<AutostartFacade> autostart;
    std::shared_ptr<NotifierFacade> notifier;  // already initialised
};

class BackgroundController {
  public:
    static constexpr const char* kTrayIconAsset = "assets/tray/veltrakin.ico";
    static constexpr const char* kTrayTooltip = "Veltrakin";
    static constexpr std::chrono::seconds kHiddenInstallDelay{300};

    // `updates`: none when self-update is off (then nothing is installed
    // while hidden). It must outlive the controller.
    BackgroundController(BackgroundFacades facades, BackgroundStrings strings,
                         BackgroundUpdates* updates, bool startMinimized,
                         engine::Scheduler& scheduler = engine::Scheduler::current());
    ~BackgroundController();
    BackgroundController(const BackgroundController&) = delete;
    BackgroundController& operator=(const BackgroundController&) = delete;

    // Once, right after construction. Fails with the first step that fails;
    // when the tray cannot be installed, closing is given back to the window
    // and the window is shown before the error goes on.
    engine::Future<void> start();
    // The tray's click, the menu's "open", a tap on a notification.
    engine::Future<void> showWindow();
    // The window's close event.
    engine::Future<void> onCloseRequested();
    // The tray menu's choice, by key.
    engine::Future<void> onMenu(std::string key);
    engine::Future<void> quit();
    engine::Future<void> onCrewEvents(std::vector<CrewEvent> events);

    // The tray menu for the current state.
    std::vector<TrayMenuEntry> _menu() const;

    bool hidden() const { return hidden_; }
    bool hiddenLongEnough() const { return hiddenLongEnough_; }
    bool exiting() const { return exiting_; }
    bool autostartEnabled() const { return autostartEnabled_; }
    bool hiddenNoticeShown() const { return hiddenNoticeShown_; }

  private:
    engine::Future<void> _toggleAutostart();
    void _markHidden();
    void _maybeInstallWhileHidden();
    void cancelHiddenTimer();
    engine::Future<void> undoCloseToTray();
    // Never fails: a failure is logged.
    engine::Future<void> _notify(std::string title, std::string body);

    BackgroundFacades facades_;
    BackgroundStrings strings_;
    BackgroundUpdates* updates_;
    bool startMinimized_;
    engine::Scheduler& scheduler_;

    bool hiddenNoticeShown_ = false;
    bool autostartEnabled_ = false;
    bool hidden_ = false;
    bool hiddenLongEnough_ = false;
    bool exiting_ = false;
    std::optional<engine::Scheduler::TimerId> hiddenTimer_;
    std::optional<engine::ChangeNotifier::ListenerId> updateListener_;
    // Gone with the controller: callbacks of work that outlives it check it.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace veltrakin::desktop_background
