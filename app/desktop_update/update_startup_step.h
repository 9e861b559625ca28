// The self-update step of the start-up, in its own guard ("update"): build
// the controller, install a staged newer build (the start-up then ends, the
// new build having been started), else start the periodic check and hook
// the exit request so a ready update installs on exit. Any failure leaves
// the run without self-update.
#pragma once

#include <functional>
#include <memory>

#include "app/desktop_update/update_controller.h"
#include "app/startup/startup_steps.h"

namespace veltrakin::desktop_update {

inline constexpr const char* kUpdateGuardTag = "update";

struct UpdateServices {
    std::shared_ptr<UpdateController> controller;  // none when it could not be built
};

// The answer to an exit request: true lets the program end.
using ExitRequestHandler = std::function<engine::Future<bool>()>;

struct UpdateStepHooks {
    // The ports the controller works through, from the composition root.
    std::function<UpdatePorts(const app::StartupContext&)> makePorts;
    // Registers the exit hook with the engine.
    std::function<void(ExitRequestHandler)> registerExitHook;
};

// The 32-byte key decoded from the configured Base64 text (see app_config.h
// for when the environment replaces it). Throws when it does not decode to
// 32 bytes.
std::string updatePublicKey(const app::StartupContext& ctx);

app::StartupStep updateStartupStep(std::shared_ptr<UpdateServices> services, UpdateStepHooks hooks);

}  // namespace veltrakin::desktop_update
