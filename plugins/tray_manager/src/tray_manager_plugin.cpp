// The system tray plug-in: its channel, whose methods come with the tray itself.
#include <memory>

#include "veltrakin/engine/method_channel_plugin.h"
#include "veltrakin/plugins/plugin_registrations.h"

namespace {

class TrayManagerPlugin : public ve::MethodChannelPlugin {
  public:
    explicit TrayManagerPlugin(ve::PluginRegistrar& registrar)
        : MethodChannelPlugin(registrar, ve::channelName(VE_PLUGIN_NAME_TRAY_MANAGER)) {}
};

}  // namespace

void TrayManagerPluginRegisterWithRegistrar(VePluginRegistrarRef registrar) {
    ve::registerPlugin(
        registrar, [](ve::PluginRegistrar& r) { return std::make_unique<TrayManagerPlugin>(r); });
}
