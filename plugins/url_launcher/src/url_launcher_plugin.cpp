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

class UrlLauncherPlugin : public veltrakin::engine::MethodChannelPlugin {
  public:
    explicit UrlLauncherPlugin(veltrakin::engine::PluginRegistrar& registrar)
        : MethodChannelPlugin(registrar,
                              veltrakin::engine::channelName(VE_PLUGIN_NAME_URL_LAUNCHER)) {}

  protected:
    veltrakin::engine::Future<veltrakin::engine::Value> handle(
        const std::string& method, const veltrakin::engine::Value& arguments) override {
        if (method != "open") {
            return MethodChannelPlugin::handle(method, arguments);
        }
        if (!arguments.isMap() || !arguments["url"].isString()) {
            throw veltrakin::engine::ChannelError("bad-arguments", "open needs a text \"url\".");
        }
        return veltrakin::engine::makeReadyFuture<veltrakin::engine::Value>(
            veltrakin::engine::Value(open(arguments["url"].asString())));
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
    veltrakin::engine::registerPlugin(registrar, [](veltrakin::engine::PluginRegistrar& r) {
        return std::make_unique<UrlLauncherPlugin>(r);
    });
}
