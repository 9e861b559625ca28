// Holds the applied palette and the player's choice under "ui_theme". A pick
// applies and notifies at once; the store follows.
#pragma once

#include <memory>
#include <string>

#include "app/preferences.h"
#include "app/theme.h"
#include "veltrakin/engine/async/change_notifier.h"
#include "veltrakin/engine/async/future.h"

namespace veltrakin::app {

class ThemeController : public engine::ChangeNotifier {
  public:
    static constexpr const char* kPreferenceKey = "ui_theme";

    explicit ThemeController(std::shared_ptr<Preferences> preferences,
                             const AppPalette& palette = kCinderVale);

    const AppPalette& palette() const { return *palette_; }

    // Reads the stored choice and applies it (Cinder Vale when absent). A
    // failing store fails the future and leaves the palette unchanged.
    engine::Future<void> load();
    // Applies the palette of the key (Cinder Vale for an unknown key), then
    // stores the key of the applied palette.
    engine::Future<void> setThemeKey(std::string key);

  private:
    void apply(const AppPalette& palette);

    std::shared_ptr<Preferences> preferences_;
    const AppPalette* palette_;
};

}  // namespace veltrakin::app
