#include "window_to_front_plugin.h"

#include <QWindow>
#include <memory>

#include "veltrakin/plugins/plugin_registrations.h"

namespace ve::plugins {

WindowToFrontPlugin::WindowToFrontPlugin(PluginRegistrar& registrar)
    : MethodChannelPlugin(registrar, channelName(VE_PLUGIN_NAME_WINDOW_TO_FRONT)) {}

Future<Value> WindowToFrontPlugin::handle(const std::string& method, const Value& arguments) {
    if (method != "activate") {
        return MethodChannelPlugin::handle(method, arguments);
    }
    QWindow* window = registrar().topLevelWindow();
    if (window == nullptr) {
        throw ChannelError("no_window", "the engine has no window yet");
    }
    if (window->windowStates() & Qt::WindowMinimized) {
        window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
    }
    window->raise();
    window->requestActivate();
    return makeReadyFuture(Value());
}

}  // namespace ve::plugins

void WindowToFrontPluginRegisterWithRegistrar(VePluginRegistrarRef registrar) {
    ve::registerPlugin(registrar, [](ve::PluginRegistrar& r) {
        return std::make_unique<ve::plugins::WindowToFrontPlugin>(r);
    });
}
