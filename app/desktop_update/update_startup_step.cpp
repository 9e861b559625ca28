/*
 * Builds the "update" startup step. It takes the install folder from the program's path and the
 * staging folder under the per-user base folder, decodes the public key, and creates an
 * UpdateController. When applyPendingAtStartup reports true, startup ends there; otherwise the
 * controller is published in the services, starts checking, and an exit hook applies a staged
 * update on the way out.
 */
#include "app/desktop_update/update_startup_step.h"

#include <stdexcept>

#include "app/desktop_update/file_system.h"
#include "app/startup/base_folder.h"

namespace veltrakin::desktop_update {
namespace {

engine::Future<bool> answerExit(std::shared_ptr<UpdateController> controller) {
    // The hook completes with true only after the controller's exit work has finished.
    co_await controller->applyOnExit();
    co_return true;
}

engine::Future<app::StepOutcome> runUpdateStep(std::shared_ptr<UpdateServices> services,
                                               UpdateStepHooks hooks, app::StartupContext* ctx) {
    if (!ctx->baseFolder) {
        throw std::runtime_error("no per-user folder for the update staging");
    }
    const std::string installFolder = parentOf(ctx->system->programPath());
    const std::string stagingFolder = app::stagingFolderUnder(*ctx->baseFolder);
    const std::string key = updatePublicKey(*ctx);
    if (!hooks.makePorts) {
        throw std::runtime_error("no ports for the update controller");
    }
    UpdatePorts ports = hooks.makePorts(*ctx);
    auto controller = std::make_shared<UpdateController>(installFolder, key, stagingFolder,
                                                         std::move(ports), ctx->config.buildNumber);
    // A pending install is applied before the controller is published or starts checking.
    if (co_await controller->applyPendingAtStartup()) {
        co_return app::StepOutcome::endStartup;
    }
    services->controller = controller;
    controller->startChecking();
    if (hooks.registerExitHook) {
        hooks.registerExitHook([controller] { return answerExit(controller); });
    }
    co_return app::StepOutcome::next;
}

}  // namespace

std::string updatePublicKey(const app::StartupContext& ctx) {
    // The key must decode to exactly 32 bytes, the only length verifyEd25519 accepts.
    const auto bytes = decodeBase64(ctx.config.updatePublicKey);
    if (!bytes || bytes->size() != 32) {
        throw std::runtime_error("the update public key does not decode to 32 bytes");
    }
    return *bytes;
}

app::StartupStep updateStartupStep(std::shared_ptr<UpdateServices> services,
                                   UpdateStepHooks hooks) {
    return {"update", kUpdateGuardTag, [services, hooks](app::StartupContext& ctx) {
                return runUpdateStep(services, hooks, &ctx);
            }};
}

}  // namespace veltrakin::desktop_update
