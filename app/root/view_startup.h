// The start-up steps that belong to the views: the ads hook, loading the
// language and palette choices inside their guards, and running the root view.
#pragma once

#include "ve/async/future.h"

namespace ve {

class AppHost;
class LocaleController;
class OrvelleApp;
class ThemeController;

inline constexpr const char* kLocaleLoadTag = "localeLoad";
inline constexpr const char* kThemeLoadTag = "themeLoad";

// Starts the ads hook without waiting for it.
void startAds();

// Awaits the locale controller's load; a failure is reported under
// "localeLoad" and the controller keeps no choice (the system language).
Future<void> loadLocaleChoice(LocaleController* controller);

// Awaits the theme controller's load; a failure is reported under
// "themeLoad" and the controller's palette becomes the current palette.
Future<void> loadThemeChoice(ThemeController* controller);

// Loads the application's fonts from the asset folder, builds the root view
// and hands it to the engine. The returned object lives for the run (the QML
// engine owns it). Throws when the view cannot be built.
OrvelleApp* runRootView(AppHost* host, LocaleController* locales, ThemeController* themes);

}  // namespace ve
