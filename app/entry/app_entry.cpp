// data/app.so's two entries, called by the engine as the first tasks of the
// loop: the plug-in registrant, then the application's main.
#include <memory>

#include "app/config/app_config.h"
#include "app/platform/engine_toolkit.h"
#include "app/platform/environment.h"
#include "app/platform/file_asset_source.h"
#include "app/platform/qt_system_info.h"
#include "app/root/view_startup_steps.h"
#include "app/startup/app_main.h"
#include "app/startup/plugin_registrant.h"
#include "veltrakin/engine/app_host.h"

namespace {

// Everything the start-up is given lives for the whole run.
struct Running {
    ve::ProcessEnvironment environment;
    std::unique_ptr<ve::EngineToolkit> toolkit;
    std::unique_ptr<ve::QtSystemInfo> system;
    std::shared_ptr<ve::StartupContext> context;
    std::shared_ptr<ve::ViewServices> views;
};

Running& running() {
    static Running* r = new Running();  // never destroyed: services live until the process ends
    return *r;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void VeltrakinAppRegisterPlugins(
    ve::AppHost* /*host*/) {
    ve::PluginRegistrant::registerPlugins();
}

extern "C" __attribute__((visibility("default"))) void VeltrakinAppMain(ve::AppHost* host) {
    try {
        Running& r = running();
        r.toolkit = std::make_unique<ve::EngineToolkit>(*host);
        r.system = std::make_unique<ve::QtSystemInfo>(host->programPath());
        auto ctx = std::make_shared<ve::StartupContext>();
        ctx->entryArguments = host->entryArguments();
        ctx->config = ve::loadAppConfig(r.environment);
        ctx->messenger = &host->messenger();
        ctx->toolkit = r.toolkit.get();
        ctx->assets = std::make_shared<ve::FileAssetSource>(host->assetFolder());
        ctx->environment = &r.environment;
        ctx->system = r.system.get();
        r.context = ctx;
        r.views = std::make_shared<ve::ViewServices>();

        auto steps = ve::standardStartupSteps();
        // The empty root gives way to the application's root view.
        steps.back() = ve::rootViewStep(
            r.views, {host->assetFolder(), [host]() -> QQmlEngine& { return host->qmlEngine(); },
                      [host](QQuickItem* root) { host->setRootItem(root); }});
        steps.insert(steps.end() - 1, {ve::adsBootstrapStep(), ve::localeLoadStep(r.views),
                                       ve::themeLoadStep(r.views)});
        ve::main(ctx, std::move(steps)).ignore();
    } catch (...) {
        ve::reportUncaughtError(std::current_exception(), ve::kZoneTag);
    }
}
