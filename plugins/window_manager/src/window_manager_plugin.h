// The window-manager plug-in on "veltrakin/window_manager". The application
// awaits "ensureInitialized" at start-up before it touches the window; the
// window's other methods are added with their callers.
#pragma once

#include "veltrakin/engine/method_channel_plugin.h"

namespace ve::plugins {

class WindowManagerPlugin : public MethodChannelPlugin {
  public:
    explicit WindowManagerPlugin(PluginRegistrar& registrar);

  protected:
    Future<Value> handle(const std::string& method, const Value& arguments) override;
};

}  // namespace ve::plugins
