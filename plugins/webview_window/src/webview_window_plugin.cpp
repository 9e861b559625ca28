// The web-view window plug-in. Nothing in the application calls it: every method answers "not
// implemented".
#include <memory>

#include "veltrakin/engine/method_channel_plugin.h"
#include "veltrakin/plugins/plugin_registrations.h"

namespace {

class WebviewWindowPlugin : public veltrakin::engine::MethodChannelPlugin {
  public:
    explicit WebviewWindowPlugin(veltrakin::engine::PluginRegistrar& registrar)
        : MethodChannelPlugin(registrar,
                              veltrakin::engine::channelName(VE_PLUGIN_NAME_WEBVIEW_WINDOW)) {}
};

}  // namespace

void WebviewWindowPluginRegisterWithRegistrar(VePluginRegistrarRef registrar) {
    veltrakin::engine::registerPlugin(registrar, [](veltrakin::engine::PluginRegistrar& r) {
        return std::make_unique<WebviewWindowPlugin>(r);
    });
}
