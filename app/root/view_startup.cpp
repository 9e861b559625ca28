#include "app/root/view_startup.h"

#include "app/ads/ads_bootstrap.h"
#include "app/locale_controller.h"
#include "app/theme_controller.h"
#include "ve/async/error_route.h"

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

}  // namespace ve
