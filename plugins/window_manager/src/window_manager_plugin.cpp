#include "window_manager_plugin.h"

#include "veltrakin/plugins/plugin_registrations.h"

namespace ve::plugins {

WindowManagerPlugin::WindowManagerPlugin(PluginRegistrar& registrar)
    : MethodChannelPlugin(registrar, channelName(VE_PLUGIN_NAME_WINDOW_MANAGER)) {}

Future<Value> WindowManagerPlugin::handle(const std::string& method, const Value& arguments) {
    if (method == "ensureInitialized") {
        // The host's window exists before the application runs; nothing is
        // left to prepare.
        return makeReadyFuture(Value());
    }
    return MethodChannelPlugin::handle(method, arguments);
}

}  // namespace ve::plugins
