// veltrakin-local-backend: the crew back end's services on loopback, for
// development, demos and tests.

#include <grpcpp/grpcpp.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <iostream>
#include <thread>

#include "atomic_file.h"
#include "backend.h"
#include "firestore_service.h"
#include "http_server.h"
#include "routes.h"
#include "seed.h"

using namespace veltrakin::backend;

namespace {

constexpr const char* kHost = "127.0.0.1";

// Binds one HTTP server to loopback and returns the port it got. Port 0 asks for any free port and
// yields the one chosen; otherwise the result is the requested port, or -1 on failure. A result of
// 0 or below throws, so callers always hold a real port.
int bind(httplib::Server& server, int port, const char* what) {
    int bound =
        port == 0 ? server.bind_to_any_port(kHost) : (server.bind_to_port(kHost, port) ? port : -1);
    if (bound <= 0) {
        throw std::runtime_error(std::string("cannot listen for ") + what + " on port " +
                                 std::to_string(port));
    }
    return bound;
}

// Reuses the key kept in the data directory, so state kept across restarts stays with the key that
// signed it. A key file that exists but does not parse throws, rather than being overwritten with
// a new key. Without a data directory, each run generates a key that is never written.
SigningKey loadOrMakeKey(const std::optional<std::filesystem::path>& dir) {
    if (dir) {
        if (auto pem = readFile(*dir / "signing-key.pem")) {
            if (auto key = SigningKey::fromPem(*pem)) {
                return *key;
            }
            throw std::runtime_error("unreadable signing key in " + dir->string());
        }
    }
    auto key = SigningKey::generate();
    if (dir) {
        writeFileAtomically(*dir / "signing-key.pem", key.privatePem(), true);
    }
    return key;
}

int run(const Options& options) {
    Backend b;
    b.options = options;
    std::optional<std::filesystem::path> dir;
    // The directory will hold the signing key and both store files, so it is made accessible to
    // its owner only.
    if (!options.dataDir.empty()) {
        dir = options.dataDir;
        std::filesystem::create_directories(*dir);
        ::chmod(dir->c_str(), 0700);
    }
    // The seed is applied only when neither state file exists yet. That way, restarting with the
    // same --data keeps the saved state instead of loading the seed over it.
    bool fresh = !dir || (!std::filesystem::exists(*dir / "documents.json") &&
                          !std::filesystem::exists(*dir / "accounts.json"));
    b.store = std::make_unique<DocumentStore>(
        b.clock, options.project, dir ? std::optional(*dir / "documents.json") : std::nullopt);
    b.accounts =
        std::make_unique<AccountStore>(b.clock, options.project, loadOrMakeKey(dir),
                                       dir ? std::optional(*dir / "accounts.json") : std::nullopt);
    b.links = std::make_unique<LinkRegistry>(b.clock);
    // CrewFunctions takes references to the three stores, so they are built first; all of them
    // live in b until run returns.
    b.crew = std::make_unique<CrewFunctions>(*b.store, *b.accounts, *b.links, b.clock);
    if (fresh && !options.seedFile.empty()) {
        applySeed(b, options.seedFile);
    }

    // Given to every HTTP server and set at shutdown, before any server is stopped.
    std::atomic<bool> draining{false};
    auto authRoutes = std::make_shared<RouteTable>();
    addAuthRoutes(*authRoutes, b);
    addHookRoutes(*authRoutes, b);
    auto functionRoutes = std::make_shared<RouteTable>();
    addFunctionRoutes(*functionRoutes, b);
    auto pageRoutes = std::make_shared<RouteTable>();
    addPageRoutes(*pageRoutes, b);
    auto auth = makeServer(options, draining, authRoutes);
    auto functions = makeServer(options, draining, functionRoutes);
    auto pages = makeServer(options, draining, pageRoutes);
    // Binding happens before listening so that a requested port 0 resolves to a real port now. The
    // origins below need those ports, and they are set before any request can reach a handler.
    int authPort = bind(*auth, options.authPort, "authentication");
    int functionsPort = bind(*functions, options.functionsPort, "functions");
    int pagesPort = bind(*pages, options.pagesPort, "pages");
    std::string scheme = options.tls() ? "https://" : "http://";
    b.functionsOrigin = scheme + kHost + ":" + std::to_string(functionsPort);
    b.pagesOrigin = scheme + kHost + ":" + std::to_string(pagesPort);

    FirestoreService firestore(*b.store, *b.accounts);
    grpc::ServerBuilder builder;
    std::shared_ptr<grpc::ServerCredentials> credentials = grpc::InsecureServerCredentials();
    if (options.tls()) {
        grpc::SslServerCredentialsOptions ssl;
        ssl.pem_key_cert_pairs.push_back(
            {readFile(options.tlsKey).value_or(""), readFile(options.tlsCert).value_or("")});
        credentials = grpc::SslServerCredentials(ssl);
    }
    // gRPC writes the port it bound into this variable. With --firestore-port 0 that is the free
    // port it picked, and it stays 0 when binding failed.
    int firestorePort = 0;
    builder.AddListeningPort(std::string(kHost) + ":" + std::to_string(options.firestorePort),
                             credentials, &firestorePort);
    builder.RegisterService(&firestore);
    auto grpcServer = builder.BuildAndStart();
    if (!grpcServer || firestorePort == 0) {
        throw std::runtime_error("cannot listen for Firestore on port " +
                                 std::to_string(options.firestorePort));
    }

    std::vector<std::thread> threads;
    for (auto* server : {auth.get(), functions.get(), pages.get()}) {
        // listen_after_bind serves requests until stop is called, so each server needs a thread of
        // its own.
        threads.emplace_back([server] { server->listen_after_bind(); });
    }
    // Announce only once every server accepts (and so can be stopped).
    for (auto* server : {auth.get(), functions.get(), pages.get()}) {
        while (!server->is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // Upkeep: expiry and keeping sessions in step, after every change and each second.
    std::mutex upkeepMutex;
    std::condition_variable upkeepWake;
    bool stopping = false;
    // Starts true, so the first upkeep runs as soon as the thread starts rather than a second
    // later.
    bool changed = true;
    // The callback only flags a change and wakes the upkeep thread, which runs upkeep outside the
    // store's callback.
    int subscription = b.store->subscribe([&] {
        std::lock_guard lock(upkeepMutex);
        changed = true;
        upkeepWake.notify_one();
    });
    threads.emplace_back([&] {
        std::unique_lock lock(upkeepMutex);
        while (!stopping) {
            // Returns on a change, on stopping or after one second, whichever comes first. So
            // upkeep runs at least once a second even when nothing changes.
            upkeepWake.wait_for(lock, std::chrono::seconds(1), [&] { return stopping || changed; });
            if (stopping) {
                break;
            }
            changed = false;
            // The mutex is released during upkeep so that store callbacks flagging new changes do
            // not wait on it. A change made during upkeep sets changed again and triggers another
            // pass at once.
            lock.unlock();
            // An exception from upkeep is logged and the loop goes on, so one failed pass does not
            // end the thread.
            try {
                b.crew->upkeep();
            } catch (const std::exception& e) {
                std::cerr << "upkeep failed: " << e.what() << std::endl;
            }
            lock.lock();
        }
    });

    // One JSON line on stdout gives the ports actually bound, which matters when any was requested
    // as 0.
    nlohmann::json ready = {{"auth", std::string(kHost) + ":" + std::to_string(authPort)},
                            {"firestore", std::string(kHost) + ":" + std::to_string(firestorePort)},
                            {"functions", std::string(kHost) + ":" + std::to_string(functionsPort)},
                            {"pages", std::string(kHost) + ":" + std::to_string(pagesPort)},
                            {"project", options.project}};
    std::cout << ready.dump() << std::endl;

    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    int signal = 0;
    // Blocks until SIGTERM or SIGINT arrives; main blocked both in every thread, so this call is
    // where they are delivered.
    sigwait(&stopSignals, &signal);

    // Stop taking work at once on every port, then let what is in flight end.
    draining = true;
    auth->stop();
    functions->stop();
    pages->stop();
    // gRPC calls still running get up to 500 milliseconds to finish.
    grpcServer->Shutdown(std::chrono::system_clock::now() + std::chrono::milliseconds(500));
    // The callback refers to locals of run, so it is removed before those go out of scope and
    // before the upkeep thread is told to stop.
    b.store->unsubscribe(subscription);
    {
        std::lock_guard lock(upkeepMutex);
        stopping = true;
        upkeepWake.notify_one();
    }
    // Joins the three server threads, which return once their servers stop, and the upkeep thread.
    for (auto& t : threads) {
        t.join();
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Signals are taken by sigwait only; every thread inherits the mask.
    sigset_t mask;
    sigemptyset(&mask);
    sigaddset(&mask, SIGTERM);
    sigaddset(&mask, SIGINT);
    pthread_sigmask(SIG_BLOCK, &mask, nullptr);
    ::signal(SIGPIPE, SIG_IGN);

    // Exit status is 2 for a bad command line, which also prints the usage text. It is 0 for
    // --help, and 1 when run throws, for instance when a port is already taken.
    Options options;
    try {
        options = parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::invalid_argument& e) {
        std::cerr << "veltrakin-local-backend: " << e.what() << "\n" << usage();
        return 2;
    }
    if (options.help) {
        std::cout << usage();
        return 0;
    }
    try {
        return run(options);
    } catch (const std::exception& e) {
        std::cerr << "veltrakin-local-backend: " << e.what() << std::endl;
        return 1;
    }
}
