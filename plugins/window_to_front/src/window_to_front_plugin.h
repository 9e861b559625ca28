// The window-to-front plug-in on "veltrakin/window_to_front": "activate"
// raises the main window (out of its minimised state, if it is in it) and
// asks the window system to activate it.
#pragma once

#include "veltrakin/engine/method_channel_plugin.h"

namespace ve::plugins {

class WindowToFrontPlugin : public MethodChannelPlugin {
  public:
    explicit WindowToFrontPlugin(PluginRegistrar& registrar);

  protected:
    Future<Value> handle(const std::string& method, const Value& arguments) override;
};

}  // namespace ve::plugins
