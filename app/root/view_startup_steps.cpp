/*
 * Builds the views' start-up steps as lambdas sharing one ViewServices. The locale and theme steps
 * create their controllers into it, and the root view step dereferences both. Those two steps must
 * therefore complete before it runs. The preferences store is opened lazily on first need and then
 * reused by both controllers.
 */
#include "app/root/view_startup_steps.h"

#include <QQmlEngine>
#include <QQuickItem>

#include <stdexcept>

#include "app/root/orvelle_app.h"
#include "app/root/view_startup.h"
#include "app/ui/app_fonts.h"

namespace veltrakin::app {
namespace {

// Uses the given store, or opens one through openPreferences and caches it so the second
// controller shares it; with neither, it throws logic_error.
std::shared_ptr<Preferences> preferencesOf(ViewServices& services) {
    if (!services.preferences) {
        if (!services.openPreferences) {
            throw std::logic_error("The views have no preferences store.");
        }
        services.preferences = services.openPreferences();
    }
    return services.preferences;
}

engine::Future<StepOutcome> loadLocale(std::shared_ptr<ViewServices> services) {
    services->locales = std::make_unique<LocaleController>(preferencesOf(*services));
    co_await loadLocaleChoice(services->locales.get());
    co_return StepOutcome::next;
}

engine::Future<StepOutcome> loadTheme(std::shared_ptr<ViewServices> services) {
    // Cinder Vale is the starting palette, which is also what the guarded load falls back to if
    // reading the store fails.
    services->themes = std::make_unique<ThemeController>(preferencesOf(*services), kCinderVale);
    co_await loadThemeChoice(services->themes.get());
    co_return StepOutcome::next;
}

}  // namespace

StartupStep adsBootstrapStep() {
    return {"ads bootstrap", "", [](StartupContext&) {
                startAds();
                return engine::makeReadyFuture(StepOutcome::next);
            }};
}

StartupStep localeLoadStep(std::shared_ptr<ViewServices> services) {
    return {"locale controller", "", [services](StartupContext&) { return loadLocale(services); }};
}

StartupStep themeLoadStep(std::shared_ptr<ViewServices> services) {
    return {"theme controller", "", [services](StartupContext&) { return loadTheme(services); }};
}

// The app is parented to the engine, then given its update controller if one is set and furnished
// before create(). This way the first frame already has its body. A failing create() throws out of
// the step unguarded.
StartupStep rootViewStep(std::shared_ptr<ViewServices> services, RootViewHost host) {
    return {"root view", "", [services, host](StartupContext&) {
                aliasAppFonts();
                QQmlEngine& engine = host.qmlEngine();
                auto* app = new OrvelleApp(engine, *services->locales, *services->themes,
                                           systemPreferredLanguages, &engine);
                if (services->updateController) {
                    app->setUpdateController(services->updateController(),
                                             services->manualDownloadUrl, services->openExternal);
                }
                services->root = app;
                if (host.furnish) {
                    host.furnish(*app);
                }
                QQuickItem* root = app->create();
                // The preload is dropped only after create() has built the root from the already
                // compiled views.
                services->preload.reset();
                host.setRootItem(root);
                return engine::makeReadyFuture(StepOutcome::next);
            }};
}

}  // namespace veltrakin::app
