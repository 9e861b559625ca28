// The URL launcher plug-in: its channel, whose methods come with their first caller.
#include <memory>

#include "veltrakin/engine/method_channel_plugin.h"
#include "veltrakin/plugins/plugin_registrations.h"

namespace {

class UrlLauncherPlugin : public ve::MethodChannelPlugin {
  public:
    explicit UrlLauncherPlugin(ve::PluginRegistrar& registrar)
        : MethodChannelPlugin(registrar, ve::channelName(VE_PLUGIN_NAME_URL_LAUNCHER)) {}
};

}  // namespace

void UrlLauncherPluginRegisterWithRegistrar(VePluginRegistrarRef registrar) {
    ve::registerPlugin(
        registrar, [](ve::PluginRegistrar& r) { return std::make_unique<UrlLauncherPlugin>(r); });
}
