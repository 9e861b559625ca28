/*
 * Registers the window-manager plug-in; the lambda builds a WindowManagerPlugin on the registrar's
 * PluginRegistrar.
 */
#include <memory>

#include "veltrakin/plugins/plugin_registrations.h"
#include "window_manager_plugin.h"

void WindowManagerPluginRegisterWithRegistrar(VePluginRegistrarRef registrar) {
    veltrakin::engine::registerPlugin(registrar, [](veltrakin::engine::PluginRegistrar& r) {
        return std::make_unique<veltrakin::plugins::WindowManagerPlugin>(r);
    });
}
