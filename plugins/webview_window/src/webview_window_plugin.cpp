// The web-view window plug-in. Nothing in the application calls it: every method answers "not
// implemented".
#include <memory>

#include "veltrakin/engine/method_channel_plugin.h"
#include "veltrakin/plugins/plugin_registrations.h"

namespace {

class WebviewWindowPlugin : public ve::MethodChannelPlugin {
  public:
    explicit WebviewWindowPlugin(ve::PluginRegistrar& registrar)
        : MethodChannelPlugin(registrar, ve::channelName(VE_PLUGIN_NAME_WEBVIEW_WINDOW)) {}
};

}  // namespace

void WebviewWindowPluginRegisterWithRegistrar(VePluginRegistrarRef registrar) {
    ve::registerPlugin(
        registrar, [](ve::PluginRegistrar& r) { return std::make_unique<WebviewWindowPlugin>(r); });
}
