/*
 * Handles "activate" on the window-to-front channel. It takes the registrar's top-level window,
 * clears its minimised state, raises it and asks for activation, answering null at once. Other
 * methods go to the base class.
 */
#include "window_to_front_plugin.h"

#include <QWindow>
#include <memory>

#include "veltrakin/plugins/plugin_registrations.h"

namespace veltrakin::plugins {

WindowToFrontPlugin::WindowToFrontPlugin(engine::PluginRegistrar& registrar)
    : engine::MethodChannelPlugin(registrar, engine::channelName(VE_PLUGIN_NAME_WINDOW_TO_FRONT)) {}

engine::Future<engine::Value> WindowToFrontPlugin::handle(const std::string& method,
                                                          const engine::Value& arguments) {
    if (method != "activate") {
        return engine::MethodChannelPlugin::handle(method, arguments);
    }
    QWindow* window = registrar().topLevelWindow();
    if (window == nullptr) {
        throw engine::ChannelError("no_window", "the engine has no window yet");
    }
    if (window->windowStates() & Qt::WindowMinimized) {
        // Only the minimised flag is removed, so a maximised or full-screen state stays.
        window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
    }
    window->raise();
    window->requestActivate();
    // The answer does not wait for the window system to grant activation.
    return engine::makeReadyFuture(engine::Value());
}

}  // namespace veltrakin::plugins

void WindowToFrontPluginRegisterWithRegistrar(VePluginRegistrarRef registrar) {
    veltrakin::engine::registerPlugin(registrar, [](veltrakin::engine::PluginRegistrar& r) {
        return std::make_unique<veltrakin::plugins::WindowToFrontPlugin>(r);
    });
}
