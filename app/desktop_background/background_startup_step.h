// The start-up's "background" step, in its guard of the same name: a failure
// is reported under "background" and the start-up goes on to the root view
// with as much of background mode as had started.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/desktop_background/start_background.h"
#include "app/startup/startup_steps.h"

namespace veltrakin::desktop_background {

struct BackgroundStepInputs {
    std::shared_ptr<BackgroundMode> mode;  // kept for the run
    // The desktop's adapters; the composition root builds them when the step runs.
    std::function<BackgroundPorts(app::StartupContext&)> ports;
    // Read when the step runs, after the earlier steps built them.
    std::function<std::optional<std::string>()> chosenLanguage;
    std::function<matchmaking::MatchmakingState*()> state;
    // Empty, or answering none: no update controller.
    std::function<BackgroundUpdates*()> updates;
};

inline constexpr const char* kBackgroundGuard = "background";

app::StartupStep backgroundStartupStep(BackgroundStepInputs inputs);

}  // namespace veltrakin::desktop_background
