// crew-probe: a test driver of the crew logic, never shipped. It builds the
// diagnostic log, Firebase, the callable client, the identity service, the
// repositories and the matchmaking state with the program's own start-up
// steps, configuration and plug-ins, on real time; then it reads one command
// a line from standard input and starts each at once, without waiting for
// the earlier ones:
//
//   <operation or getter> [<arguments as one JSON array>]
//   signUpWithEmail ["pilot@example.com", "secret-pass"]
//   post [{"activity": "cargo", "language": "fr", "headcount": 3, "ttl": 10800}]
//   visible
//
// Standard output carries JSON lines only: {"event": "ready"}, one
// {"event": "state", ...} per notification of the state, and one outcome per
// command: {"op", "ok": result} or {"op", "error", "message", "type"}. Debug
// prints go to standard error. At the end of input it exits once every
// started command has completed.
// g++ 12 reports a false maybe-uninitialized inside std::variant of the
// stream events.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include <unistd.h>

#include <QGuiApplication>
#include <cstdio>
#include <deque>
#include <iostream>
#include <mutex>
#include <thread>

#include "app/config/app_config.h"
#include "app/firebase/firebase_startup_step.h"
#include "app/matchmaking/crew_startup_steps.h"
#include "app/matchmaking/tests/probe/probe_json.h"
#include "app/platform/process_environment.h"
#include "app/platform/qnetwork_http_client.h"
#include "app/platform/url_launcher.h"
#include "app/startup/report_error.h"
#include "app/startup/startup_steps.h"
#include "veltrakin/engine/async/error_route.h"
#include "veltrakin/engine/async/qt_scheduler.h"
#include "veltrakin/engine/plugin_registrar.h"
#include "veltrakin/plugins/cloud_firestore_plugin.h"
#include "veltrakin/plugins/firebase_auth_plugin.h"
#include "veltrakin/plugins/firebase_core_plugin.h"
#include "veltrakin/plugins/plugin_registrations.h"

namespace mm = veltrakin::matchmaking;
using nlohmann::json;

namespace {

// JSON lines go to the original standard output; everything else printed
// to it (debug output, error reports) goes to standard error.
FILE* jsonOut = nullptr;

void writeLine(const json& line) {
    const std::string text = line.dump() + "\n";
    std::fwrite(text.data(), 1, text.size(), jsonOut);
    std::fflush(jsonOut);
}

// The registrar the URL launcher plug-in registers with, as the host's
// engine hands it one: the probe's messenger, no view.
class ProbeRegistrar : public veltrakin::engine::PluginRegistrar {
  public:
    ProbeRegistrar(std::string name, veltrakin::engine::Messenger& messenger)
        : name_(std::move(name)), messenger_(messenger) {}
    const std::string& pluginName() const override { return name_; }
    veltrakin::engine::Messenger& messenger() override { return messenger_; }
    QWindow* view() const override { return nullptr; }
    QWindow* topLevelWindow() const override { return nullptr; }
    void addPlugin(std::unique_ptr<veltrakin::engine::Plugin> plugin) override {
        plugins_.push_back(std::move(plugin));
    }
    // The handle the engine's registration functions take: the registrar
    // itself (the engine's handle type is its registrar, seen as the base).
    VePluginRegistrarRef handle() {
        return reinterpret_cast<VePluginRegistrarRef>(
            static_cast<veltrakin::engine::PluginRegistrar*>(this));
    }

  private:
    std::string name_;
    veltrakin::engine::Messenger& messenger_;
    std::vector<std::unique_ptr<veltrakin::engine::Plugin>> plugins_;
};

struct Probe {
    veltrakin::platform::ProcessEnvironment environment;
    veltrakin::engine::Messenger messenger;
    std::unique_ptr<veltrakin::plugins::FirebaseCorePlugin> core;
    std::unique_ptr<veltrakin::plugins::FirebaseAuthPlugin> auth;
    std::unique_ptr<veltrakin::plugins::CloudFirestorePlugin> firestore;
    std::unique_ptr<ProbeRegistrar> urlLauncher;
    std::shared_ptr<veltrakin::app::StartupContext> context;
    std::shared_ptr<mm::CrewServices> crew = std::make_shared<mm::CrewServices>();
    bool ready = false;
    bool inputEnded = false;
    int pending = 0;
    std::deque<std::string> waiting;  // commands read before the services stood
};

Probe* probe = nullptr;

void finishIfDone() {
    if (probe->inputEnded && probe->pending == 0) {
        QCoreApplication::quit();
    }
}

template <typename T, typename Render>
void report(const std::string& op, veltrakin::engine::Future<T> future, Render render) {
    ++probe->pending;
    future.onComplete([op, render](const veltrakin::engine::Result<T>& result) {
        if (result.ok()) {
            if constexpr (std::is_void_v<T>) {
                writeLine({{"op", op}, {"ok", nullptr}});
            } else {
                writeLine({{"op", op}, {"ok", render(result.value())}});
            }
        } else {
            writeLine(mm::probe::failureJson(op, result.error()));
        }
        --probe->pending;
        finishIfDone();
    });
}

void reportVoid(const std::string& op, veltrakin::engine::Future<void> future) {
    report(op, std::move(future), [](const veltrakin::engine::Unit&) { return json(nullptr); });
}

std::string text(const json& args, std::size_t i) {
    return args.at(i).get<std::string>();
}

void run(const std::string& op, const json& args) {
    mm::AuthService& auth = *probe->crew->auth;
    mm::MatchmakingState& state = *probe->crew->state;
    auto ok = [&op](json value) { writeLine({{"op", op}, {"ok", std::move(value)}}); };
    auto id = [](const std::string& s) { return json(s); };
    auto join = [](const mm::JoinResult& r) { return mm::probe::toJson(r); };

    // The identity service.
    if (op == "signInWithGoogle")
        return reportVoid(op, auth.signInWithGoogle());
    if (op == "cancelGoogleSignIn")
        return auth.cancelGoogleSignIn(), ok(nullptr);
    if (op == "signInWithDiscord")
        return reportVoid(op, auth.signInWithDiscord());
    if (op == "cancelDiscordLink")
        return auth.cancelDiscordLink(), ok(nullptr);
    if (op == "signInWithEmail")
        return reportVoid(op, auth.signInWithEmail(text(args, 0), text(args, 1)));
    if (op == "signUpWithEmail")
        return reportVoid(op, auth.signUpWithEmail(text(args, 0), text(args, 1)));
    if (op == "sendPasswordReset")
        return reportVoid(op, auth.sendPasswordReset(text(args, 0)));
    if (op == "signOut")
        return reportVoid(op, auth.signOut());
    if (op == "deleteAccount")
        return reportVoid(op, auth.deleteAccount());

    // The matchmaking state's actions.
    if (op == "post")
        return report(op, state.post(mm::probe::newListingFrom(args.at(0))), id);
    if (op == "report")
        return reportVoid(op, state.report(text(args, 0)));
    if (op == "close")
        return reportVoid(op, state.close(text(args, 0)));
    if (op == "joinMatch")
        return report(op, state.joinMatch(text(args, 0)), join);
    if (op == "leaveMatch")
        return reportVoid(op, state.leaveMatch(text(args, 0)));
    if (op == "approveMatch")
        return reportVoid(op, state.approveMatch(text(args, 0)));
    if (op == "denyMatch")
        return reportVoid(op, state.denyMatch(text(args, 0)));
    if (op == "freeAbsentSeats")
        return reportVoid(op, state.freeAbsentSeats(text(args, 0)));
    if (op == "relistMatch")
        return reportVoid(op, state.relistMatch(text(args, 0)));
    if (op == "refresh")
        return reportVoid(op, state.refresh());
    if (op == "retryListings")
        return state.retryListings(), ok(nullptr);
    if (op == "setFilter") {
        return state.setFilter(mm::probe::filterFrom(args.empty() ? json::object() : args.at(0))),
               ok(nullptr);
    }

    // Getters.
    using mm::probe::toJson;
    if (op == "visible")
        return ok(toJson(state.visible()));
    if (op == "visibleAllActivities")
        return ok(toJson(state.visibleAllActivities()));
    if (op == "mine")
        return ok(toJson(state.mine()));
    if (op == "activeBeaconCount")
        return ok(state.activeBeaconCount());
    if (op == "user")
        return ok(toJson(state.user()));
    if (op == "listings")
        return ok(toJson(state.listings()));
    if (op == "myMatches")
        return ok(toJson(state.myMatches()));
    if (op == "requestsForMe")
        return ok(toJson(state.requestsForMe()));
    if (op == "filter")
        return ok(toJson(state.filter()));
    if (op == "authResolved")
        return ok(state.authResolved());
    if (op == "listingsLoaded")
        return ok(state.listingsLoaded());
    if (op == "matchesLoaded")
        return ok(state.matchesLoaded());
    if (op == "requestsLoaded")
        return ok(state.requestsLoaded());
    if (op == "listingsError") {
        auto error = state.listingsError();
        return ok(error ? json(veltrakin::engine::describeError(error)) : json(nullptr));
    }
    if (op == "state")
        return ok(mm::probe::stateJson(state));
    throw std::invalid_argument("unknown operation \"" + op + "\"");
}

void command(const std::string& line) {
    auto start = line.find_first_not_of(" \t\r");
    if (start == std::string::npos) {
        return;
    }
    auto end = line.find_first_of(" \t\r[", start);
    std::string op = line.substr(start, end == std::string::npos ? std::string::npos : end - start);
    try {
        json args = json::array();
        if (end != std::string::npos && line.find_first_not_of(" \t\r", end) != std::string::npos) {
            args = json::parse(line.substr(end));
            if (!args.is_array()) {
                throw std::invalid_argument("the arguments must be one JSON array");
            }
        }
        run(op, args);
    } catch (...) {
        // A refusal raised at once (a sign-in check, bad arguments).
        writeLine(mm::probe::failureJson(op, std::current_exception()));
    }
}

void onLine(std::string line) {
    if (!probe->ready) {
        probe->waiting.push_back(std::move(line));
        return;
    }
    command(line);
}

veltrakin::engine::Future<void> startServices() {
    auto& ctx = *probe->context;
    static const auto http = std::make_shared<veltrakin::platform::QNetworkHttpClient>();
    std::vector<veltrakin::app::StartupStep> steps = {
        {"base folder", "", veltrakin::app::determineBaseFolderStep},
        {"diagnostic log", "", veltrakin::app::enableDiagLogStep},
        veltrakin::app::firebase::firebaseStartupStep(),
        mm::callableClientStep(http),
    };
    for (auto& step :
         mm::crewServiceSteps(probe->crew, veltrakin::platform::channelUrlOpener, http)) {
        steps.push_back(std::move(step));
    }
    veltrakin::app::StartupOutcome outcome =
        co_await veltrakin::app::runStartupInZone(probe->context, std::move(steps));
    (void)ctx;
    if (outcome != veltrakin::app::StartupOutcome::running) {
        writeLine({{"event", "stopped"}});
        QCoreApplication::exit(1);
        co_return;
    }
    probe->crew->state->addListener([] { writeLine(mm::probe::stateJson(*probe->crew->state)); });
    probe->ready = true;
    writeLine({{"event", "ready"}});
    while (!probe->waiting.empty()) {
        std::string line = std::move(probe->waiting.front());
        probe->waiting.pop_front();
        command(line);
    }
    finishIfDone();
}

}  // namespace

int main(int argc, char** argv) {
    jsonOut = fdopen(::dup(STDOUT_FILENO), "w");
    ::dup2(STDERR_FILENO, STDOUT_FILENO);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    QCoreApplication::setOrganizationName("Dorkaleth");
    QCoreApplication::setApplicationName("Veltrakin");
    veltrakin::engine::QtScheduler loop;
    veltrakin::engine::ScopedScheduler scope(loop);
    veltrakin::app::installReportingRoute();

    probe = new Probe();  // lives until the process ends, as the program's services do
    probe->core = std::make_unique<veltrakin::plugins::FirebaseCorePlugin>(probe->messenger);
    probe->auth = std::make_unique<veltrakin::plugins::FirebaseAuthPlugin>(probe->messenger);
    probe->firestore = std::make_unique<veltrakin::plugins::CloudFirestorePlugin>(probe->messenger);
    probe->urlLauncher =
        std::make_unique<ProbeRegistrar>(VE_PLUGIN_NAME_URL_LAUNCHER, probe->messenger);
    UrlLauncherPluginRegisterWithRegistrar(probe->urlLauncher->handle());

    probe->context = std::make_shared<veltrakin::app::StartupContext>();
    probe->context->config = veltrakin::app::loadAppConfig(probe->environment);
    probe->context->messenger = &probe->messenger;
    probe->context->environment = &probe->environment;

    std::thread reader([&loop] {
        std::string line;
        while (std::getline(std::cin, line)) {
            loop.postFromAnyThread([line] { onLine(line); });
        }
        loop.postFromAnyThread([] {
            probe->inputEnded = true;
            if (probe->ready) {
                finishIfDone();
            }
        });
    });
    reader.detach();

    startServices().ignore();
    int code = app.exec();
    std::fflush(jsonOut);
    std::_Exit(code);
}
