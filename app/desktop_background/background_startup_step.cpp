#include "app/desktop_background/background_startup_step.h"

#include <stdexcept>

namespace veltrakin::desktop_background {

namespace {

ve::Future<ve::StepOutcome> runBackgroundStep(BackgroundStepInputs inputs,
                                              ve::StartupContext& ctx) {
    BackgroundArguments arguments;
    arguments.entryArguments = ctx.entryArguments;
    arguments.chosenLanguage = inputs.chosenLanguage();
    arguments.state = inputs.state();
    arguments.updates = inputs.updates ? inputs.updates() : nullptr;
    if (arguments.state == nullptr) {
        throw std::logic_error("background mode needs the matchmaking state");
    }
    co_await _startBackground(std::move(arguments), inputs.ports(ctx), inputs.mode);
    co_return ve::StepOutcome::next;
}

}  // namespace

ve::StartupStep backgroundStartupStep(BackgroundStepInputs inputs) {
    return {kBackgroundGuard, kBackgroundGuard,
            [inputs = std::move(inputs)](ve::StartupContext& ctx) {
                return runBackgroundStep(inputs, ctx);
            }};
}

}  // namespace veltrakin::desktop_background
