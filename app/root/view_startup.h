// The start-up steps that belong to the views: the ads hook, loading the
// language and palette choices inside their guards, and running the root view.
#pragma once

#include "veltrakin/engine/async/future.h"

namespace veltrakin::app {

class LocaleController;
class ThemeController;

inline constexpr const char* kLocaleLoadTag = "localeLoad";
inline constexpr const char* kThemeLoadTag = "themeLoad";

// Starts the ads hook without waiting for it.
void startAds();

// Awaits the locale controller's load; a failure is reported under
// "localeLoad" and the controller keeps no choice (the system language).
engine::Future<void> loadLocaleChoice(LocaleController* controller);

// Awaits the theme controller's load; a failure is reported under
// "themeLoad" and the controller's palette becomes the current palette.
engine::Future<void> loadThemeChoice(ThemeController* controller);

}  // namespace veltrakin::app
