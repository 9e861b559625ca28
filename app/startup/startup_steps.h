// The start-up body: an ordered list of steps run one after the other on the
// loop. A step either completes (the next one starts), ends the start-up
// early, or throws. A step with a guard tag reports its failure under that
// tag and the start-up goes on; a step without one stops the start-up, and
// its error reaches the zone's handler.
//
// The list grows with the services: each service's step goes into
// standardStartupSteps() at its place in the order, before the final step
// that shows the root.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/startup/startup_context.h"
#include "veltrakin/engine/async/future.h"

namespace veltrakin::app {

enum class StepOutcome { next, endStartup };
enum class StartupOutcome { running, replaced, stopped };

struct StartupStep {
    std::string name;
    // Empty: unguarded.
    std::string guardTag;
    std::function<engine::Future<StepOutcome>(StartupContext&)> run;
};

// The background colour of the empty root shown until the shell exists
// (the default palette's background).
inline constexpr std::uint32_t kEmptyRootColor = 0xFF0A0704;

inline constexpr const char* kWindowManagerPlugin = "window_manager";
inline constexpr const char* kFontLicenseAsset = "assets/fonts/OFL.txt";

// 1. Bind the UI toolkit to the engine.
engine::Future<StepOutcome> bindToolkitStep(StartupContext& ctx);
// 2. Initialise the window manager; awaited.
engine::Future<StepOutcome> initializeWindowManagerStep(StartupContext& ctx);
// 3. Register the font licence (loaded when the licence list is read).
engine::Future<StepOutcome> registerFontLicenseStep(StartupContext& ctx);
// 4. Install the framework error hook ("qt").
engine::Future<StepOutcome> installFrameworkHookStep(StartupContext& ctx);
// 5. Install the platform error hook ("platform").
engine::Future<StepOutcome> installPlatformHookStep(StartupContext& ctx);
// 6. Determine the base folder.
engine::Future<StepOutcome> determineBaseFolderStep(StartupContext& ctx);
// 7. Turn the diagnostic log on (it stays off when its folder cannot be made).
engine::Future<StepOutcome> enableDiagLogStep(StartupContext& ctx);
// 8. The start line.
engine::Future<StepOutcome> logStartLineStep(StartupContext& ctx);
// Last: the root view (for now an empty root in the background colour).
engine::Future<StepOutcome> showRootStep(StartupContext& ctx);

// "start build=15 exe=<program> os=<version>"
std::string startLine(int buildNumber, const std::string& program, const std::string& os);

std::vector<StartupStep> standardStartupSteps();

// Runs the steps in order. Guarded failures are reported under their tag;
// an unguarded failure fails the returned future.
engine::Future<StartupOutcome> runStartupSteps(std::shared_ptr<StartupContext> ctx,
                                               std::vector<StartupStep> steps);

// The guarded zone around the body: an error that escapes it is reported
// under "zone" through the uncaught-error route, and the outcome is stopped.
engine::Future<StartupOutcome> runStartupInZone(std::shared_ptr<StartupContext> ctx,
                                                std::vector<StartupStep> steps);

}  // namespace veltrakin::app
