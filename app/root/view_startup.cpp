#include "app/root/view_startup.h"

#include <QQmlEngine>
#include <QQuickItem>

#include "app/ads/ads_bootstrap.h"
#include "app/locale_controller.h"
#include "app/root/orvelle_app.h"
#include "app/theme_controller.h"
#include "app/ui/app_fonts.h"
#include "ve/async/error_route.h"
#include "veltrakin/engine/app_host.h"

namespace ve {

void startAds() {
    // Not awaited; an error would reach the zone guard.
    AdsBootstrap::start();
}

Future<void> loadLocaleChoice(LocaleController* controller) {
    try {
        co_await controller->load();
    } catch (...) {
        reportUncaughtError(std::current_exception(), kLocaleLoadTag);
    }
}

Future<void> loadThemeChoice(ThemeController* controller) {
    try {
        co_await controller->load();
    } catch (...) {
        reportUncaughtError(std::current_exception(), kThemeLoadTag);
        AppColors::setCurrent(controller->palette());
    }
}

OrvelleApp* runRootView(AppHost* host, LocaleController* locales, ThemeController* themes) {
    loadAppFonts(host->assetFolder());
    auto* app = new OrvelleApp(host->qmlEngine(), *locales, *themes, systemPreferredLanguages,
                               &host->qmlEngine());
    host->setRootItem(app->create());
    return app;
}

}  // namespace ve
