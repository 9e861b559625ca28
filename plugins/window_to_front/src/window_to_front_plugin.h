// The window-to-front plug-in on "veltrakin/window_to_front": "activate"
// raises the main window (out of its minimised state, if it is in it) and
// asks the window system to activate it.
#pragma once

#include "veltrakin/engine/method_channel_plugin.h"

namespace veltrakin::plugins {

class WindowToFrontPlugin : public engine::MethodChannelPlugin {
  public:
    explicit WindowToFrontPlugin(engine::PluginRegistrar& registrar);

  protected:
    engine::Future<engine::Value> handle(const std::string& method,
                                         const engine::Value& arguments) override;
};

}  // namespace veltrakin::plugins
