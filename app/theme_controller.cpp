/*
 * Keeps the applied palette and the stored choice in step. Every path goes through apply, which
 * records the palette, makes it the current AppColors palette and only then notifies listeners, so
 * a listener reads the new colours. load and setThemeKey both resolve keys through paletteByKey.
 */
#include "app/theme_controller.h"

namespace veltrakin::app {

ThemeController::ThemeController(std::shared_ptr<Preferences> preferences,
                                 const AppPalette& palette)
    : preferences_(std::move(preferences)), palette_(&palette) {}

void ThemeController::apply(const AppPalette& palette) {
    palette_ = &palette;
    AppColors::setCurrent(palette);
    notifyListeners();
}

engine::Future<void> ThemeController::load() {
    const std::optional<std::string> stored = co_await preferences_->getString(kPreferenceKey);
    apply(stored ? paletteByKey(*stored) : kCinderVale);
}

engine::Future<void> ThemeController::setThemeKey(std::string key) {
    const AppPalette& palette = paletteByKey(key);
    apply(palette);
    co_await preferences_->setString(kPreferenceKey, palette.key);
}

}  // namespace veltrakin::app
