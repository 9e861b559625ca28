// A plug-in that answers one method channel on its registrar's messenger.
// It takes the channel when made and gives it up when destroyed; methods it
// does not handle answer "not implemented".
#pragma once

#include <string>
#include <utility>

#include "veltrakin/engine/async/error_route.h"
#include "veltrakin/engine/plugin_registrar.h"

namespace veltrakin::engine {

class MethodChannelPlugin : public Plugin {
  public:
    MethodChannelPlugin(PluginRegistrar& registrar, std::string channel)
        : registrar_(registrar), channel_(std::move(channel)) {
        registrar_.messenger().setMethodHandler(
            channel_, [this](const std::string& method, const Value& arguments) {
                return handle(method, arguments);
            });
    }
    ~MethodChannelPlugin() override { registrar_.messenger().setMethodHandler(channel_, {}); }
    MethodChannelPlugin(const MethodChannelPlugin&) = delete;
    MethodChannelPlugin& operator=(const MethodChannelPlugin&) = delete;

    const std::string& channel() const { return channel_; }

  protected:
    // Answers one invocation; may throw ChannelError or NotImplementedError.
    virtual Future<Value> handle(const std::string& method, const Value& arguments) {
        (void)arguments;
        throw NotImplementedError(channel_, method);
    }

    PluginRegistrar& registrar() { return registrar_; }

  private:
    PluginRegistrar& registrar_;
    std::string channel_;
};

// Adds a plug-in made by `make` to the registrar behind `handle`. A failure
// goes to the error route under "platform": nothing crosses back into the
// host that called the registration function.
template <typename Make>
void registerPlugin(VePluginRegistrarRef handle, Make make) {
    try {
        PluginRegistrar* registrar = pluginRegistrar(handle);
        if (registrar != nullptr) {
            registrar->addPlugin(make(*registrar));
        }
    } catch (...) {
        reportUncaughtError(std::current_exception(), "platform");
    }
}

}  // namespace veltrakin::engine
