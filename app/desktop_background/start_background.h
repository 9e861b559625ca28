// Putting the application into background mode at start: the language of
// the tray and notification texts, desktop notifications whose tap shows the
// window, launch at startup, the background controller over the four
// facades, and crew-event detection on every change of the matchmaking
// state. Everything built lives in BackgroundMode for the rest of the run.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/desktop_background/background_controller.h"
#include "app/desktop_background/background_strings.h"
#include "app/desktop_background/background_updates.h"
#include "app/desktop_background/crew_event_detector.h"
#include "app/desktop_background/real_facades.h"
#include "app/matchmaking/matchmaking_state.h"
#include "app/platform/autostart/launch_at_startup.h"
#include "app/platform/notifications/notification_service.h"
#include "veltrakin/engine/async/future.h"

namespace veltrakin::desktop_background {

struct BackgroundArguments {
    std::vector<std::string> entryArguments;
    // The locale controller's language after its load; none follows the system.
    std::optional<std::string> chosenLanguage;
    matchmaking::MatchmakingState* state = nullptr;
    BackgroundUpdates* updates = nullptr;  // none: no install while hidden
};

// The desktop as the composition root gives it.
struct BackgroundPorts {
    std::shared_ptr<WindowFacade> window;
    std::shared_ptr<TrayFacade> tray;
    std::shared_ptr<platform::LaunchAtStartup> launchAtStartup;  // set up here
    std::shared_ptr<platform::NotificationService> notifications;
    std::string programPath;                   // the running program's full path
    std::vector<std::string> systemLanguages;  // the system's preferred languages, in order
};

// What background mode keeps for the run; whatever was built before a
// failing step stays in effect.
class BackgroundMode {
  public:
    BackgroundMode() = default;
    ~BackgroundMode();
    BackgroundMode(const BackgroundMode&) = delete;
    BackgroundMode& operator=(const BackgroundMode&) = delete;

    BackgroundPorts ports;
    std::shared_ptr<LocalNotificationsFacade> notifier;
    std::unique_ptr<BackgroundController> controller;
    std::unique_ptr<CrewEventDetector> detector;
    matchmaking::MatchmakingState* state = nullptr;
    std::optional<engine::ChangeNotifier::ListenerId> stateListener;
};

inline constexpr const char* kMinimizedArgument = "--minimized";
inline constexpr const char* kAutostartName = "Veltrakin";

// One argument equals "--minimized" exactly.
bool startsMinimized(const std::vector<std::string>& entryArguments);

// The texts of the chosen language, else of the system's first preferred
// language; English when that is none of the four.
BackgroundStrings startupBackgroundStrings(const std::optional<std::string>& chosenLanguage,
                                           const std::vector<std::string>& systemLanguages);

// Completes when the controller has started and the listener is in place;
// fails with the first step that fails.
engine::Future<void> _startBackground(BackgroundArguments arguments, BackgroundPorts ports,
                                      std::shared_ptr<BackgroundMode> mode);

}  // namespace veltrakin::desktop_background
