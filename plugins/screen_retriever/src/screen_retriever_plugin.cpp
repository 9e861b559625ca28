// The screen retriever plug-in. Nothing in the application calls it: every method answers "not
// implemented".
#include <memory>

#include "veltrakin/engine/method_channel_plugin.h"
#include "veltrakin/plugins/plugin_registrations.h"

namespace {

class ScreenRetrieverPlugin : public veltrakin::engine::MethodChannelPlugin {
  public:
    explicit ScreenRetrieverPlugin(veltrakin::engine::PluginRegistrar& registrar)
        : MethodChannelPlugin(registrar,
                              veltrakin::engine::channelName(VE_PLUGIN_NAME_SCREEN_RETRIEVER)) {}
};

}  // namespace

void ScreenRetrieverPluginRegisterWithRegistrar(VePluginRegistrarRef registrar) {
    veltrakin::engine::registerPlugin(registrar, [](veltrakin::engine::PluginRegistrar& r) {
        return std::make_unique<ScreenRetrieverPlugin>(r);
    });
}
