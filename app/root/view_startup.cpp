/*
 * Implements the view start-up helpers. The ads hook is started and not awaited, and each choice
 * load is a coroutine that catches any failure and reports it under its own tag, so a failed load
 * does not fail the returned future.
 */
#include "app/root/view_startup.h"

#include "app/ads/ads_bootstrap.h"
#include "app/locale_controller.h"
#include "app/theme_controller.h"
#include "veltrakin/engine/async/error_route.h"

namespace veltrakin::app {

void startAds() {
    // Not awaited; an error would reach the zone guard.
    AdsBootstrap::start();
}

engine::Future<void> loadLocaleChoice(LocaleController* controller) {
    try {
        co_await controller->load();
    } catch (...) {
        engine::reportUncaughtError(std::current_exception(), kLocaleLoadTag);
    }
}

engine::Future<void> loadThemeChoice(ThemeController* controller) {
    try {
        co_await controller->load();
    } catch (...) {
        engine::reportUncaughtError(std::current_exception(), kThemeLoadTag);
        // After a failed load, the controller's palette (its starting one) is made current so the
        // views still get a palette.
        AppColors::setCurrent(controller->palette());
    }
}

}  // namespace veltrakin::app
