// The window-to-front plug-in: its channel, whose methods come with their first caller.
#include <memory>

#include "veltrakin/engine/method_channel_plugin.h"
#include "veltrakin/plugins/plugin_registrations.h"

namespace {

class WindowToFrontPlugin : public ve::MethodChannelPlugin {
  public:
    explicit WindowToFrontPlugin(ve::PluginRegistrar& registrar)
        : MethodChannelPlugin(registrar, ve::channelName(VE_PLUGIN_NAME_WINDOW_TO_FRONT)) {}
};

}  // namespace

void WindowToFrontPluginRegisterWithRegistrar(VePluginRegistrarRef registrar) {
    ve::registerPlugin(
        registrar, [](ve::PluginRegistrar& r) { return std::make_unique<WindowToFrontPlugin>(r); });
}
