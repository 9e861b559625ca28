// The engine's plug-in registry: one registrar per plug-in name.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "veltrakin/engine/plugin_registrar.h"

struct VeEngine_;

// The object a VePluginRegistrarRef points to; pluginRegistrar hands it back as its base.
// Registrars live in the engine's registry, which is declared after the messenger and so is
// destroyed before it.
struct VePluginRegistrar_ : veltrakin::engine::PluginRegistrar {
    VePluginRegistrar_(VeEngine_& engine, std::string name);
    ~VePluginRegistrar_() override;

    const std::string& pluginName() const override { return name; }
    veltrakin::engine::Messenger& messenger() override;
    QWindow* view() const override;
    QWindow* topLevelWindow() const override;
    void addPlugin(std::unique_ptr<veltrakin::engine::Plugin> plugin) override;

    VeEngine_& engine;
    std::string name;
    // Owned plug-ins in adding order; the destructor pops them from the back.
    std::vector<std::unique_ptr<veltrakin::engine::Plugin>> plugins;
};

struct VePluginRegistry_ {
    explicit VePluginRegistry_(VeEngine_& engine) : engine(engine) {}
    ~VePluginRegistry_();

    VePluginRegistrar_& registrarFor(const std::string& name);
    // Names in the order their registrars were first asked for.
    const std::vector<std::string>& names() const { return order; }

    VeEngine_& engine;
    // Keyed by name, so asking twice for a name gives the same registrar. The map sorts
    // alphabetically, which is why order is kept separately.
    std::map<std::string, std::unique_ptr<VePluginRegistrar_>> registrars;
    // Each name appears once, in first-request order; the destructor walks it backwards.
    std::vector<std::string> order;
};
