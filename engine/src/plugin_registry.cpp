/*
 * A registrar is made the first time its name is asked for, and the registry records the request
 * order so that it can destroy registrars newest first. Each registrar reaches the messenger and
 * view through the engine at the moment of each call.
 */
#include "plugin_registry.h"

#include <QWindow>

#include "engine.h"
#include "view_controller.h"

VePluginRegistrar_::VePluginRegistrar_(VeEngine_& engine, std::string name)
    : engine(engine), name(std::move(name)) {}

VePluginRegistrar_::~VePluginRegistrar_() {
    // Popping from the back destroys plug-ins newest first.
    while (!plugins.empty()) {
        plugins.pop_back();
    }
}

veltrakin::engine::Messenger& VePluginRegistrar_::messenger() {
    return engine.messenger;
}

QWindow* VePluginRegistrar_::view() const {
    return engine.controller != nullptr ? engine.controller->window() : nullptr;
}

QWindow* VePluginRegistrar_::topLevelWindow() const {
    QWindow* window = view();
    // Climbs the parents, so a view the host has put inside its own window yields that outermost
    // window; a view with no parent is returned itself.
    while (window != nullptr && window->parent() != nullptr) {
        window = window->parent();
    }
    return window;
}

void VePluginRegistrar_::addPlugin(std::unique_ptr<veltrakin::engine::Plugin> plugin) {
    if (plugin) {
        plugins.push_back(std::move(plugin));
    }
}

VePluginRegistry_::~VePluginRegistry_() {
    // Later registrations go first, as plug-ins may rely on earlier ones.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        registrars.erase(*it);
    }
}

VePluginRegistrar_& VePluginRegistry_::registrarFor(const std::string& name) {
    auto it = registrars.find(name);
    if (it == registrars.end()) {
        it = registrars.emplace(name, std::make_unique<VePluginRegistrar_>(engine, name)).first;
        order.push_back(name);
    }
    return *it->second;
}

namespace veltrakin::engine {

PluginRegistrar* pluginRegistrar(VePluginRegistrarRef registrar) {
    return registrar;
}

}  // namespace veltrakin::engine
