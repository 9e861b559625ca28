// data/app.so's two entries, called by the engine as the first tasks of the
// loop: the plug-in registrant, then the application's main. Before them the
// engine asks for the background colour when it makes the view.
#include <QQmlEngine>
#include <QUrl>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/config/app_config.h"
#include "app/desktop_background/background_startup_step.h"
#include "app/desktop_background/first_screen_window.h"
#include "app/desktop_background/real_facades.h"
#include "app/desktop_update/update_startup_step.h"
#include "app/entry/background_updates_adapter.h"
#include "app/entry/startup_assembly.h"
#include "app/firebase/firebase_startup_step.h"
#include "app/matchmaking/crew_startup_steps.h"
#include "app/matchmaking/ui/identity_views.h"
#include "app/platform/autostart/xdg_autostart.h"
#include "app/platform/engine_toolkit.h"
#include "app/platform/file_asset_source.h"
#include "app/platform/linux/desktop_reduced_motion.h"
#include "app/platform/notifications/freedesktop_notifications.h"
#include "app/platform/process_environment.h"
#include "app/platform/qnetwork_http_client.h"
#include "app/platform/qsettings_preferences.h"
#include "app/platform/qt_clipboard.h"
#include "app/platform/qt_path_provider.h"
#include "app/platform/qt_system_info.h"
#include "app/platform/update/update_ports.h"
#include "app/platform/url_launcher.h"
#include "app/root/orvelle_app.h"
#include "app/root/view_startup_steps.h"
#include "app/startup/app_main.h"
#include "app/startup/plugin_registrant.h"
#include "app/startup/trade_startup_step.h"
#include "app/theme.h"
#include "veltrakin/engine/app_host.h"

namespace {

// Everything the start-up is given lives for the whole run.
struct Running {
    veltrakin::platform::ProcessEnvironment environment;
    std::unique_ptr<veltrakin::platform::EngineToolkit> toolkit;
    std::unique_ptr<veltrakin::platform::QtSystemInfo> system;
    std::shared_ptr<veltrakin::app::StartupContext> context;
    std::shared_ptr<veltrakin::app::ViewServices> views;
    std::shared_ptr<veltrakin::matchmaking::CrewServices> crew;
    std::shared_ptr<veltrakin::app::TradeServices> trade;
    // The one HTTP client of the callables and the Google token exchange.
    std::shared_ptr<veltrakin::platform::QNetworkHttpClient> http;
    std::shared_ptr<veltrakin::desktop_update::UpdateServices> update;
    std::unique_ptr<veltrakin::platform::ChannelUrlOpener> opener;
    std::shared_ptr<veltrakin::desktop_background::BackgroundMode> background;
    // Completes once the root view is in place: the window's first screen.
    veltrakin::engine::Promise<void> firstScreen;
    // Background mode's view of the update controller, once the update step built one.
    std::unique_ptr<veltrakin::app::BackgroundUpdatesAdapter> backgroundUpdates;
};

Running& running() {
    static Running* r = new Running();  // never destroyed: services live until the process ends
    return *r;
}

// Background mode; it watches the update controller when there is one.
veltrakin::app::StartupStep backgroundStep(veltrakin::engine::AppHost* host, Running& r) {
    namespace bg = veltrakin::desktop_background;
    bg::BackgroundStepInputs inputs;
    inputs.mode = r.background;
    inputs.ports = [host, &r](veltrakin::app::StartupContext&) {
        return bg::BackgroundPorts{
            std::make_shared<bg::FirstScreenWindow>(
                std::make_shared<bg::WindowManagerFacade>(host->messenger()),
                r.firstScreen.future()),
            std::make_shared<bg::TrayManagerFacade>(host->messenger(), host->assetFolder()),
            std::make_shared<veltrakin::platform::XdgAutostart>(r.environment),
            std::make_shared<veltrakin::platform::FreedesktopNotifications>(),
            r.system->programPath(),
            veltrakin::app::systemPreferredLanguages()};
    };
    std::shared_ptr<veltrakin::app::ViewServices> views = r.views;
    inputs.chosenLanguage = [views]() -> std::optional<std::string> {
        return views->locales ? views->locales->locale() : std::nullopt;
    };
    std::shared_ptr<veltrakin::matchmaking::CrewServices> crew = r.crew;
    inputs.state = [crew] { return crew->state.get(); };
    inputs.updates = [&r]() -> bg::BackgroundUpdates* {
        if (!r.update || !r.update->controller) {
            return nullptr;
        }
        r.backgroundUpdates =
            std::make_unique<veltrakin::app::BackgroundUpdatesAdapter>(r.update->controller);
        return r.backgroundUpdates.get();
    };
    return bg::backgroundStartupStep(std::move(inputs));
}

// The root view holds the matchmaking state and the trade-data state for the
// run, and the crew's views fill its shell before its first screen is built.
void furnishRoot(veltrakin::app::OrvelleApp& root, const Running& r) {
    const veltrakin::app::StartupContext& ctx = *r.context;
    root.setMatchmakingState(r.crew->state);
    root.setAppState(r.trade->state);
    if (r.crew->state) {
        auto* identity = veltrakin::matchmaking::installIdentityViews(
            root, r.crew->state, veltrakin::engine::Scheduler::current());
        identity->setServices({r.crew->urlOpener,
                               std::make_shared<veltrakin::platform::QtClipboard>(),
                               ctx.config.buildNumber,
                               ctx.config.legalPagesHost,
                               {ctx.config.discordServerId, ctx.config.discordWebHost},
                               std::make_shared<veltrakin::platform::DesktopReducedMotion>()});
    }
}

}  // namespace

// The view's colour until the root view shows: the scaffold colour of the
// current palette, so that no frame before the root is white.
extern "C" __attribute__((visibility("default"))) uint32_t VeltrakinAppBackgroundColor() {
    return veltrakin::app::buildTheme().scaffoldBackground;
}

extern "C" __attribute__((visibility("default"))) void VeltrakinAppRegisterPlugins(
    veltrakin::engine::AppHost* /*host*/) {
    veltrakin::app::PluginRegistrant::registerPlugins();
}

extern "C" __attribute__((visibility("default"))) void VeltrakinAppMain(
    veltrakin::engine::AppHost* host) {
    try {
        Running& r = running();
        r.toolkit = std::make_unique<veltrakin::platform::EngineToolkit>(*host);
        r.system = std::make_unique<veltrakin::platform::QtSystemInfo>(host->programPath());
        auto ctx = std::make_shared<veltrakin::app::StartupContext>();
        ctx->entryArguments = host->entryArguments();
        ctx->config = veltrakin::app::loadAppConfig(r.environment);
        ctx->messenger = &host->messenger();
        ctx->toolkit = r.toolkit.get();
        ctx->assets = std::make_shared<veltrakin::platform::FileAssetSource>(host->assetFolder());
        ctx->environment = &r.environment;
        ctx->system = r.system.get();
        r.context = ctx;
        r.views = std::make_shared<veltrakin::app::ViewServices>();
        r.views->openPreferences = [] {
            return std::make_shared<veltrakin::platform::QSettingsPreferences>();
        };
        r.crew = std::make_shared<veltrakin::matchmaking::CrewServices>();
        r.trade = std::make_shared<veltrakin::app::TradeServices>();
        r.http = std::make_shared<veltrakin::platform::QNetworkHttpClient>();
        r.background = std::make_shared<veltrakin::desktop_background::BackgroundMode>();

        r.update = std::make_shared<veltrakin::desktop_update::UpdateServices>();
        r.opener = std::make_unique<veltrakin::platform::ChannelUrlOpener>(host->messenger());
        r.views->updateController = [update = r.update] { return update->controller; };
        r.views->manualDownloadUrl = ctx->config.manualDownloadUrl;
        r.views->openExternal = [opener = r.opener.get()](const std::string& url) {
            opener->open(url).ignore();  // not waited for, a failure goes unnoticed
        };

        // The root view and the gate compile while the steps before the
        // root view run; the root view step builds them.
        QQmlEngine& qml = host->qmlEngine();
        veltrakin::app::OrvelleApp::prepareEngine(qml);
        veltrakin::matchmaking::registerIdentityViewsModule();
        std::vector<QUrl> views = veltrakin::matchmaking::identityFirstScreenViews();
        views.insert(views.begin(),
                     QUrl(QString::fromLatin1(veltrakin::app::OrvelleApp::kViewUrl)));
        r.views->preload = std::make_unique<veltrakin::app::ViewPreload>(qml, views);

        veltrakin::app::StartupParts parts;
        parts.update = veltrakin::desktop_update::updateStartupStep(
            r.update, {veltrakin::desktop_update::realUpdatePorts,
                       [host](veltrakin::desktop_update::ExitRequestHandler h) {
                           host->setExitRequestHandler(std::move(h));
                       }});
        parts.firebase = veltrakin::app::firebase::firebaseStartupStep();
        parts.callableClient = veltrakin::matchmaking::callableClientStep(r.http);
        parts.adsBootstrap = veltrakin::app::adsBootstrapStep();
        parts.trade = veltrakin::app::tradeDataStep(
            r.trade, std::make_shared<veltrakin::platform::QtPathProvider>());
        parts.crewServices = veltrakin::matchmaking::crewServiceSteps(
            r.crew, veltrakin::platform::channelUrlOpener, r.http);
        parts.localeLoad = veltrakin::app::localeLoadStep(r.views);
        parts.themeLoad = veltrakin::app::themeLoadStep(r.views);
        parts.background = backgroundStep(host, r);
        parts.root = veltrakin::app::rootViewStep(
            r.views, {[host]() -> QQmlEngine& { return host->qmlEngine(); },
                      [host, &r](QQuickItem* root) {
                          host->setRootItem(root);
                          r.firstScreen.setValue();
                      },
                      [&r](veltrakin::app::OrvelleApp& root) { furnishRoot(root, r); }});
        auto steps = veltrakin::app::assembleStartupSteps(veltrakin::app::standardStartupSteps(),
                                                          std::move(parts));
        veltrakin::app::main(ctx, std::move(steps))
            .onComplete([](const veltrakin::engine::Result<veltrakin::app::StartupOutcome>& end) {
                // A start-up stopped before the root view leaves the window
                // hidden (its first frame is the root's): it is shown empty,
                // in the background colour, for a person to close.
                if (end.ok() && end.value() == veltrakin::app::StartupOutcome::stopped) {
                    veltrakin::engine::runGuarded(veltrakin::engine::kZoneTag, [] {
                        running().toolkit->showEmptyRoot(veltrakin::app::kEmptyRootColor);
                    });
                }
            });
    } catch (...) {
        veltrakin::engine::reportUncaughtError(std::current_exception(),
                                               veltrakin::engine::kZoneTag);
    }
}
