// The URL launcher plug-in. Channel "veltrakin/url_launcher":
//   "open" {"url": text} → true when the system opened the address, false
//   otherwise. The address is never logged.
//
// Every address goes to the system's opener, xdg-open, as given, and the
// answer is xdg-open's own: it exits with 0 once the handler of the scheme
// (the browser for a web address, the Discord client for
// "discord://-/channels/…") took the address, and with another status when
// none is registered or the handler failed (an xdg-open still running after
// a few seconds is waiting for the browser it started, which took the
// address). A web address is handed over the
// same way as an application's so that its refusal is seen too: Qt's desktop
// services answer yes as soon as a browser process starts, whatever it does.
// Only without xdg-open do the desktop services open it. An address need not
// be one QUrl accepts (QUrl refuses the host "-"), so the plug-in checks its
// characters itself.
#include <QDesktopServices>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <memory>

#include "url_address.h"
#include "veltrakin/engine/method_channel_plugin.h"
#include "veltrakin/plugins/plugin_registrations.h"

namespace {

namespace engine = veltrakin::engine;

bool openWithDesktopServices(const std::string& address) {
    QUrl url(QString::fromStdString(address), QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty() ||
        qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
        return false;
    }
    return QDesktopServices::openUrl(url);
}

// How long xdg-open may run before its handler counts as having taken the
// address: without a desktop of its own, xdg-open starts the browser itself
// and waits for it to end, while a refusal comes at once.
constexpr int kHandlerStillRunningMs = 3000;

// Runs xdg-open with the address and answers whether it exited with 0, or
// yes while it still runs after kHandlerStillRunningMs.
engine::Future<engine::Value> openWithXdgOpen(const QString& program, const std::string& address) {
    engine::Promise<engine::Value> reply;
    auto answered = std::make_shared<bool>(false);
    auto answer = [reply, answered](bool opened) {
        if (!*answered) {
            *answered = true;
            reply.setValue(engine::Value(opened));
        }
    };
    auto* process = new QProcess();
    process->setProgram(program);
    process->setArguments({QString::fromStdString(address)});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, process,
                     [process, answer](int code, QProcess::ExitStatus status) {
                         answer(status == QProcess::NormalExit && code == 0);
                         process->deleteLater();
                     });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, answer](QProcess::ProcessError error) {
                         if (error == QProcess::FailedToStart) {
                             answer(false);
                             process->deleteLater();
                         }
                     });
    QTimer::singleShot(kHandlerStillRunningMs, process, [answer] { answer(true); });
    process->start();
    return reply.future();
}

class UrlLauncherPlugin : public engine::MethodChannelPlugin {
  public:
    explicit UrlLauncherPlugin(engine::PluginRegistrar& registrar)
        : MethodChannelPlugin(registrar, engine::channelName(VE_PLUGIN_NAME_URL_LAUNCHER)) {}

  protected:
    engine::Future<engine::Value> handle(const std::string& method,
                                         const engine::Value& arguments) override {
        if (method != "open") {
            return MethodChannelPlugin::handle(method, arguments);
        }
        if (!arguments.isMap() || !arguments["url"].isString()) {
            throw engine::ChannelError("bad-arguments", "open needs a text \"url\".");
        }
        return open(arguments["url"].asString());
    }

  private:
    static engine::Future<engine::Value> open(const std::string& address) {
        const auto scheme = veltrakin::plugins::addressScheme(address);
        if (!scheme) {
            return engine::makeReadyFuture(engine::Value(false));
        }
        const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
        if (!xdgOpen.isEmpty()) {
            return openWithXdgOpen(xdgOpen, address);
        }
        return engine::makeReadyFuture(engine::Value(openWithDesktopServices(address)));
    }
};

}  // namespace

void UrlLauncherPluginRegisterWithRegistrar(VePluginRegistrarRef registrar) {
    engine::registerPlugin(registrar, [](engine::PluginRegistrar& r) {
        return std::make_unique<UrlLauncherPlugin>(r);
    });
}
