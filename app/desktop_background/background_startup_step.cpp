/*
 * backgroundStartupStep builds the "background" StartupStep. Its run reads each input only when
 * the step runs, checks that the matchmaking state exists, starts background mode through
 * _startBackground, and then moves on to the next step.
 */
#include "app/desktop_background/background_startup_step.h"

#include <stdexcept>

namespace veltrakin::desktop_background {

namespace {

engine::Future<app::StepOutcome> runBackgroundStep(BackgroundStepInputs inputs,
                                                   app::StartupContext& ctx) {
    BackgroundArguments arguments;
    arguments.entryArguments = ctx.entryArguments;
    arguments.chosenLanguage = inputs.chosenLanguage();
    arguments.state = inputs.state();
    arguments.updates = inputs.updates ? inputs.updates() : nullptr;
    // Checked after every input has been read; without a state, background mode is never started.
    if (arguments.state == nullptr) {
        throw std::logic_error("background mode needs the matchmaking state");
    }
    co_await _startBackground(std::move(arguments), inputs.ports(ctx), inputs.mode);
    co_return app::StepOutcome::next;
}

}  // namespace

app::StartupStep backgroundStartupStep(BackgroundStepInputs inputs) {
    return {kBackgroundGuard, kBackgroundGuard,
            [inputs = std::move(inputs)](app::StartupContext& ctx) {
                // runBackgroundStep takes the inputs by value, so each run works on its own copy.
                return runBackgroundStep(inputs, ctx);
            }};
}

}  // namespace veltrakin::desktop_background
