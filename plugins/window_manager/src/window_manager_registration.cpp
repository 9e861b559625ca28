#include <memory>

#include "veltrakin/plugins/plugin_registrations.h"
#include "window_manager_plugin.h"

void WindowManagerPluginRegisterWithRegistrar(VePluginRegistrarRef registrar) {
    ve::registerPlugin(registrar, [](ve::PluginRegistrar& r) {
        return std::make_unique<ve::plugins::WindowManagerPlugin>(r);
    });
}
