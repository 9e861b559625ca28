// The URL launcher plug-in. Channel "veltrakin/url_launcher":
//   "open" {"url": text} → true when the system opened the address (the
//   external browser for web addresses, through xdg-open or $BROWSER on
//   Linux), false otherwise. The address is never logged.
#include <QDesktopServices>
#include <QGuiApplication>
#include <QUrl>
#include <memory>

#include "veltrakin/engine/method_channel_plugin.h"
#include "veltrakin/plugins/plugin_registrations.h"

namespace {

class UrlLauncherPlugin : public ve::MethodChannelPlugin {
  public:
    explicit UrlLauncherPlugin(ve::PluginRegistrar& registrar)
        : MethodChannelPlugin(registrar, ve::channelName(VE_PLUGIN_NAME_URL_LAUNCHER)) {}

  protected:
    ve::Future<ve::Value> handle(const std::string& method, const ve::Value& arguments) override {
        if (method != "open") {
            return MethodChannelPlugin::handle(method, arguments);
        }
        if (!arguments.isMap() || !arguments["url"].isString()) {
            throw ve::ChannelError("bad-arguments", "open needs a text \"url\".");
        }
        return ve::makeReadyFuture<ve::Value>(ve::Value(open(arguments["url"].asString())));
    }

  private:
    static bool open(const std::string& address) {
        QUrl url(QString::fromStdString(address), QUrl::StrictMode);
        if (!url.isValid() || url.scheme().isEmpty() ||
            qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
            return false;
        }
        return QDesktopServices::openUrl(url);
    }
};

}  // namespace

void UrlLauncherPluginRegisterWithRegistrar(VePluginRegistrarRef registrar) {
    ve::registerPlugin(
        registrar, [](ve::PluginRegistrar& r) { return std::make_unique<UrlLauncherPlugin>(r); });
}
