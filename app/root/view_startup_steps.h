// The views' steps in the start-up's list: the ads hook ("ads bootstrap"),
// loading the language and palette choices ("locale controller", "theme
// controller"), and the root view ("root view"). They share the services
// they build through ViewServices, kept for the run.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/locale_controller.h"
#include "app/preferences.h"
#include "app/root/view_preload.h"
#include "app/startup/startup_steps.h"
#include "app/theme_controller.h"

class QQmlEngine;
class QQuickItem;

namespace veltrakin::desktop_update {
class UpdateController;
}

namespace veltrakin::app {

class OrvelleApp;

struct ViewServices {
    std::shared_ptr<Preferences> preferences;  // opened on first use when left empty
    // Opens the preferences store; the program gives the QSettings adapter.
    std::function<std::shared_ptr<Preferences>()> openPreferences;
    // The update controller for the update shell; set by the update step.
    std::function<std::shared_ptr<veltrakin::desktop_update::UpdateController>()> updateController;
    std::string manualDownloadUrl;
    std::function<void(const std::string&)> openExternal;
    std::unique_ptr<LocaleController> locales;
    std::unique_ptr<ThemeController> themes;
    OrvelleApp* root = nullptr;
    // The root's views compiled while the start-up awaits its steps; let go
    // once the root view is built from them.
    std::unique_ptr<ViewPreload> preload;
};

// What the root view step needs from the engine, and what the composition
// root gives the root view before its first screen is built.
struct RootViewHost {
    std::function<QQmlEngine&()> qmlEngine;
    std::function<void(QQuickItem*)> setRootItem;
    // The states the root holds and the views of the features in the shell
    // (its body, the gate); none: the shell stays empty.
    std::function<void(OrvelleApp&)> furnish;
};

StartupStep adsBootstrapStep();
// Both guard themselves: "localeLoad" and "themeLoad" (with the palette fallback).
StartupStep localeLoadStep(std::shared_ptr<ViewServices> services);
StartupStep themeLoadStep(std::shared_ptr<ViewServices> services);
// Unguarded: a view that cannot be built stops the start-up under "zone".
// The root is built furnished and only then handed to the engine, so the
// engine's first frame of it is the first screen (the gate's splash or
// sign-in screen), never the shell without its body.
StartupStep rootViewStep(std::shared_ptr<ViewServices> services, RootViewHost host);

}  // namespace veltrakin::app
