/*
 * Builds background mode in a fixed order: strings, notifications, launch-at-startup set-up, the
 * controller and its start, then the crew-event listener on the matchmaking state. Each step
 * awaits the one before it, so a failure skips the rest while whatever was built stays in `mode`.
 */
#include "app/desktop_background/start_background.h"

#include <algorithm>

#include "app/l10n/l.h"
#include "app/l10n/locale_codes.h"
#include "veltrakin/engine/async/error_route.h"

namespace veltrakin::desktop_background {

namespace {

// Fire-and-forget: a failed future goes to the uncaught-error route instead of being lost.
void reportIfFailed(engine::Future<void> work) {
    work.onComplete([](const engine::Result<void>& result) {
        if (!result.ok()) {
            engine::reportUncaughtError(result.error(), engine::kZoneTag);
        }
    });
}

std::optional<std::string> uidOf(const matchmaking::MatchmakingState& state) {
    if (!state.user()) {
        return std::nullopt;
    }
    return state.user()->uid;
}

}  // namespace

// Removes the state listener, whose lambda holds a raw pointer to this mode.
BackgroundMode::~BackgroundMode() {
    if (state && stateListener) {
        state->removeListener(*stateListener);
    }
}

bool startsMinimized(const std::vector<std::string>& entryArguments) {
    return std::find(entryArguments.begin(), entryArguments.end(), kMinimizedArgument) !=
           entryArguments.end();
}

// Only the first system language is tried when none is chosen. For example, with no choice and
// {"de-DE", "fr-FR"}, resolution uses "de-DE" alone. An empty list resolves from nothing.
BackgroundStrings startupBackgroundStrings(const std::optional<std::string>& chosenLanguage,
                                           const std::vector<std::string>& systemLanguages) {
    std::vector<std::string> current;
    if (chosenLanguage) {
        current.push_back(*chosenLanguage);
    } else if (!systemLanguages.empty()) {
        current.push_back(systemLanguages.front());
    }
    return backgroundStringsFor(app::lookupL(app::resolveLocale(current)));
}

engine::Future<void> _startBackground(BackgroundArguments arguments, BackgroundPorts ports,
                                      std::shared_ptr<BackgroundMode> mode) {
    // The callbacks below capture this raw pointer, so `mode` must stay alive while the notifier
    // and the state listener can still call them.
    BackgroundMode* m = mode.get();
    m->ports = std::move(ports);
    const BackgroundStrings strings =
        startupBackgroundStrings(arguments.chosenLanguage, m->ports.systemLanguages);

    // A tap that comes before the controller exists does nothing.
    m->notifier = std::make_shared<LocalNotificationsFacade>(*m->ports.notifications, [m] {
        if (m->controller) {
            reportIfFailed(m->controller->showWindow());
        }
    });
    co_await m->notifier->init();

    // The program is registered with "--minimized", so an automatic start comes up minimized.
    m->ports.launchAtStartup->setup(kAutostartName, m->ports.programPath, {kMinimizedArgument});

    m->controller = std::make_unique<BackgroundController>(
        BackgroundFacades{m->ports.window, m->ports.tray,
                          std::make_shared<LaunchAtStartupFacade>(*m->ports.launchAtStartup),
                          m->notifier},
        strings, arguments.updates, startsMinimized(arguments.entryArguments));
    co_await m->controller->start();

    m->detector = std::make_unique<CrewEventDetector>();
    m->state = arguments.state;
    // Every state change runs one detector pass. The pass counts as ready only when both the
    // sessions and the requests have loaded.
    m->stateListener = m->state->addListener([m] {
        const matchmaking::MatchmakingState& state = *m->state;
        std::vector<CrewEvent> events =
            m->detector->update(state.myMatches(), state.matchesLoaded() && state.requestsLoaded(),
                                state.requestsForMe(), uidOf(state), state.unreadableMatchIds());
        if (!events.empty()) {
            reportIfFailed(m->controller->onCrewEvents(std::move(events)));
        }
    });
}

}  // namespace veltrakin::desktop_background
