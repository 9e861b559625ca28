// The screen retriever plug-in. Nothing in the application calls it: every method answers "not
// implemented".
#include <memory>

#include "veltrakin/engine/method_channel_plugin.h"
#include "veltrakin/plugins/plugin_registrations.h"

namespace {

class ScreenRetrieverPlugin : public ve::MethodChannelPlugin {
  public:
    explicit ScreenRetrieverPlugin(ve::PluginRegistrar& registrar)
        : MethodChannelPlugin(registrar, ve::channelName(VE_PLUGIN_NAME_SCREEN_RETRIEVER)) {}
};

}  // namespace

void ScreenRetrieverPluginRegisterWithRegistrar(VePluginRegistrarRef registrar) {
    ve::registerPlugin(registrar, [](ve::PluginRegistrar& r) {
        return std::make_unique<ScreenRetrieverPlugin>(r);
    });
}
