/*
 * Defines the standard start-up steps and the two coroutines that run them. runStartupSteps awaits
 * each step in list order against the shared context. runStartupInZone wraps it, turning an
 * escaping error into a "zone" report and a stopped outcome. Steps pass data through
 * StartupContext, so the base folder must be set before the diagnostic log, and the log enabled
 * before the start line. Every standard step has an empty guard tag, so any of them throwing stops
 * the start-up.
 */
#include "app/startup/startup_steps.h"

#include <stdexcept>

#include "app/assets/license_registry.h"
#include "app/config/build_config.h"
#include "app/diagnostics/diag_log.h"
#include "app/startup/base_folder.h"
#include "app/startup/error_hooks.h"
#include "app/startup/report_error.h"
#include "veltrakin/engine/async/error_route.h"

namespace veltrakin::app {

namespace {

// Steps that do not wait return this ready future, so the runner moves straight on.
engine::Future<StepOutcome> done() {
    return engine::makeReadyFuture(StepOutcome::next);
}

}  // namespace

engine::Future<StepOutcome> bindToolkitStep(StartupContext& ctx) {
    ctx.toolkit->bind();
    return done();
}

engine::Future<StepOutcome> initializeWindowManagerStep(StartupContext& ctx) {
    co_await ctx.messenger->invokeMethod(engine::channelName(kWindowManagerPlugin),
                                         "ensureInitialized");
    co_return StepOutcome::next;
}

engine::Future<StepOutcome> registerFontLicenseStep(StartupContext& ctx) {
    // The shared pointer is copied into the callback, which reads the asset only when the licence
    // list is read; a read failure happens then, not here.
    std::shared_ptr<const AssetSource> assets = ctx.assets;
    LicenseRegistry::addLicense([assets] {
        return std::vector<LicenseEntry>{{{"fonts"}, assets->readText(kFontLicenseAsset)}};
    });
    return done();
}

engine::Future<StepOutcome> installFrameworkHookStep(StartupContext& ctx) {
    FrameworkErrorHook::install(ctx.toolkit->qmlEngine());
    return done();
}

engine::Future<StepOutcome> installPlatformHookStep(StartupContext&) {
    PlatformErrorHook::install();
    return done();
}

engine::Future<StepOutcome> determineBaseFolderStep(StartupContext& ctx) {
    ctx.baseFolder = resolveBaseFolder(*ctx.environment);
    return done();
}

engine::Future<StepOutcome> enableDiagLogStep(StartupContext& ctx) {
    // Without a base folder there is no log folder: logging stays off.
    if (ctx.baseFolder) {
        DiagLog::enable(logFileUnder(*ctx.baseFolder));
    }
    return done();
}

// startLine(15, "/p", "X") gives "start build=15 exe=/p os=X".
std::string startLine(int buildNumber, const std::string& program, const std::string& os) {
    return "start build=" + std::to_string(buildNumber) + " exe=" + program + " os=" + os;
}

engine::Future<StepOutcome> logStartLineStep(StartupContext& ctx) {
    DiagLog::log("app", startLine(build::kBuildNumber, ctx.system->programPath(),
                                  ctx.system->osVersionText()));
    return done();
}

engine::Future<StepOutcome> showRootStep(StartupContext& ctx) {
    ctx.toolkit->showEmptyRoot(kEmptyRootColor);
    return done();
}

std::vector<StartupStep> standardStartupSteps() {
    return {
        {"bind toolkit", "", bindToolkitStep},
        {"window manager", "", initializeWindowManagerStep},
        {"font licence", "", registerFontLicenseStep},
        {"framework error hook", "", installFrameworkHookStep},
        {"platform error hook", "", installPlatformHookStep},
        {"base folder", "", determineBaseFolderStep},
        {"diagnostic log", "", enableDiagLogStep},
        {"start line", "", logStartLineStep},
        // The services' steps go here, in their order.
        {"root view", "", showRootStep},
    };
}

engine::Future<StartupOutcome> runStartupSteps(std::shared_ptr<StartupContext> ctx,
                                               std::vector<StartupStep> steps) {
    for (const StartupStep& step : steps) {
        StepOutcome outcome = StepOutcome::next;
        // Unguarded: an exception leaves the coroutine and fails its future.
        if (step.guardTag.empty()) {
            outcome = co_await step.run(*ctx);
        } else {
            std::exception_ptr failure;
            try {
                outcome = co_await step.run(*ctx);
            } catch (...) {
                failure = std::current_exception();
            }
            // A failed guarded step is reported under its tag and its outcome is ignored, so it
            // can never end the start-up.
            if (failure) {
                _reportError(failure, "", step.guardTag);
                continue;
            }
        }
        // endStartup skips the remaining steps, including the root view.
        if (outcome == StepOutcome::endStartup) {
            co_return StartupOutcome::replaced;
        }
    }
    co_return StartupOutcome::running;
}

engine::Future<StartupOutcome> runStartupInZone(std::shared_ptr<StartupContext> ctx,
                                                std::vector<StartupStep> steps) {
    std::exception_ptr failure;
    // Stays stopped only on the failure path; success overwrites it.
    StartupOutcome outcome = StartupOutcome::stopped;
    try {
        outcome = co_await runStartupSteps(std::move(ctx), std::move(steps));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // Goes through the engine's route, which main set to _reportError before starting.
        engine::reportUncaughtError(failure, engine::kZoneTag);
        co_return StartupOutcome::stopped;
    }
    co_return outcome;
}

}  // namespace veltrakin::app
