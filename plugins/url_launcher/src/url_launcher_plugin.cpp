// The URL launcher plug-in. Channel "veltrakin/url_launcher":
//   "open" {"url": text} → true when the system opened the address, false
//   otherwise. The address is never logged.
//
// Every address goes to the system's opener, xdg-open, as given. An
// application's address (the Discord client's "discord://-/channels/…")
// goes only where the system names a handler for its scheme: xdg-mime is
// asked first, and without a handler the answer is no at once, with nothing
// started (xdg-open without a desktop of its own would hand the address to a
// browser, which shows it as a page and counts as opened). With a handler
// named, the address is handed to xdg-open and counts as opened once it
// runs, however long the handler then takes. A web address's answer is
// xdg-open's own: it exits with 0 once the browser took the address, and
// with another status when no browser took it (an xdg-open still running
// after a few seconds is waiting for the browser it started, which took the
// address); it is handed over the same way as an application's so that its
// refusal is seen too: Qt's desktop services answer yes as soon as a browser
// process starts, whatever it does. Only without xdg-open do the desktop
// services open it. An address need not be one QUrl accepts (QUrl refuses
// the host "-"), so the plug-in checks its characters itself.
#include <QDesktopServices>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <functional>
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

// A process of `program` with no input and its errors discarded (its output
// too, unless `readsOutput`); when it cannot start, `failedToStart` runs and
// the process is deleted. It is started by the caller.
QProcess* newProcess(const QString& program, const QStringList& arguments, bool readsOutput,
                     std::function<void()> failedToStart) {
    auto* process = new QProcess();
    process->setProgram(program);
    process->setArguments(arguments);
    process->setStandardInputFile(QProcess::nullDevice());
    if (!readsOutput) {
        process->setStandardOutputFile(QProcess::nullDevice());
    }
    process->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(
        process, &QProcess::errorOccurred, process,
        [process, failedToStart = std::move(failedToStart)](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart) {
                failedToStart();
                process->deleteLater();
            }
        });
    return process;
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
    auto* process =
        newProcess(program, {QString::fromStdString(address)}, false, [answer] { answer(false); });
    QObject::connect(process, &QProcess::finished, process,
                     [process, answer](int code, QProcess::ExitStatus status) {
                         answer(status == QProcess::NormalExit && code == 0);
                         process->deleteLater();
                     });
    QTimer::singleShot(kHandlerStillRunningMs, process, [answer] { answer(true); });
    process->start();
    return reply.future();
}

// How long the handler question may take before it counts as unanswered (no
// handler): far beyond what reading the desktop's few files takes on a
// loaded machine, so only a hung xdg-mime reaches it.
constexpr int kHandlerQuestionLimitMs = 60000;

// Asks xdg-mime which application handles `scheme`: true when it names one.
engine::Future<bool> hasSchemeHandler(const QString& xdgMime, const std::string& scheme) {
    engine::Promise<bool> reply;
    auto answered = std::make_shared<bool>(false);
    auto answer = [reply, answered](bool named) {
        if (!*answered) {
            *answered = true;
            reply.setValue(named);
        }
    };
    auto* process =
        newProcess(xdgMime,
                   {QStringLiteral("query"), QStringLiteral("default"),
                    QStringLiteral("x-scheme-handler/") + QString::fromStdString(scheme)},
                   true, [answer] { answer(false); });
    QObject::connect(process, &QProcess::finished, process,
                     [process, answer](int code, QProcess::ExitStatus status) {
                         const QByteArray named = process->readAllStandardOutput().trimmed();
                         answer(status == QProcess::NormalExit && code == 0 && !named.isEmpty());
                         process->deleteLater();
                     });
    QTimer::singleShot(kHandlerQuestionLimitMs, process, [process, answer] {
        answer(false);
        process->kill();
    });
    process->start();
    return reply.future();
}

// Hands the address to xdg-open without waiting for it: true once it runs.
engine::Future<engine::Value> handOverToXdgOpen(const QString& program,
                                                const std::string& address) {
    engine::Promise<engine::Value> reply;
    auto* process = newProcess(program, {QString::fromStdString(address)}, false,
                               [reply] { reply.setValue(engine::Value(false)); });
    QObject::connect(process, &QProcess::started, process,
                     [reply] { reply.setValue(engine::Value(true)); });
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    process->start();
    return reply.future();
}

// An application's address: to xdg-open when the system names a handler for
// its scheme, else no.
engine::Future<engine::Value> openApplicationAddress(QString xdgOpen, QString xdgMime,
                                                     std::string scheme, std::string address) {
    // Each future is held in a variable while it is awaited.
    auto asking = hasSchemeHandler(xdgMime, scheme);
    const bool handled = co_await asking;
    if (!handled) {
        co_return engine::Value(false);
    }
    auto handing = handOverToXdgOpen(xdgOpen, address);
    engine::Value opened = co_await handing;
    co_return opened;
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
            const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
            if (*scheme != "http" && *scheme != "https" && !xdgMime.isEmpty()) {
                return openApplicationAddress(xdgOpen, xdgMime, *scheme, address);
            }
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
