// The application's entry: installs the reporting route and starts the
// start-up body inside its guarded zone, then returns at once.
#pragma once

#include <memory>
#include <vector>

#include "app/startup/startup_steps.h"

namespace veltrakin::app {

// The context is kept for the whole run. The returned future tells how the
// start-up ended (tests read it; the entry drops it).
engine::Future<StartupOutcome> main(std::shared_ptr<StartupContext> ctx,
                                    std::vector<StartupStep> steps = standardStartupSteps());

}  // namespace veltrakin::app
