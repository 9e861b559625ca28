// What a host-side plug-in gets from the engine: the plug-in's registrar, seen
// through its C handle. A plug-in answers its channel on the registrar's
// messenger and reaches the view and the window that holds it for its
// window-related methods. Everything here is used on the loop thread.
#pragma once

#include <memory>
#include <string>

#include "veltrakin/engine/channels/messenger.h"
#include "veltrakin/engine/embedding.h"

class QWindow;

namespace veltrakin::engine {

// A plug-in object the registrar keeps alive for the engine's lifetime.
class Plugin {
  public:
    virtual ~Plugin() = default;
};

class PluginRegistrar {
  public:
    virtual ~PluginRegistrar() = default;

    // The name the registrar was asked for ("window_manager", ...).
    virtual const std::string& pluginName() const = 0;
    // The messenger that carries the application's channels.
    virtual Messenger& messenger() = 0;
    // The engine's view (a QQuickWindow); null while the engine has no view.
    virtual QWindow* view() const = 0;
    // The top-level window holding the view: the view's outermost parent
    // window once the host has placed it, else the view itself; null without
    // a view. Resolve it when needed: the host places the view after the
    // plug-ins are registered.
    virtual QWindow* topLevelWindow() const = 0;
    // Keeps the plug-in alive until the engine goes; plug-ins are destroyed
    // in reverse order of adding, while the messenger still exists.
    virtual void addPlugin(std::unique_ptr<Plugin> plugin) = 0;
};

// The registrar behind a handle from VePluginRegistryGetRegistrarForPlugin;
// null for a null handle.
VE_EXPORT PluginRegistrar* pluginRegistrar(VePluginRegistrarRef registrar);

}  // namespace veltrakin::engine
