#pragma once

// Starts veltrakin-local-backend as a child process on free loopback ports and
// reads the addresses it announces. For the tests of any module:
//
//   veltrakin::testing::BackendProcess backend;          // empty back end
//   backend.firestore();   // "127.0.0.1:<port>" for FIRESTORE_EMULATOR_HOST
//   backend.advanceClock(3 * 3600);                      // no waiting in tests
//
// Link the CMake target veltrakin_test_support.

#include <sys/types.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace veltrakin::testing {

struct BackendOptions {
    std::string project = "demo-veltrakin";
    // A seed file; `demoSeed()` names the demo data of the run command.
    std::string seedFile;
    // Keeps state across stop() and start() (and across processes).
    std::string dataDir;
    // Serve every port over TLS with this certificate and key (see test_certificate.h).
    std::string tlsCert;
    std::string tlsKey;
    // More command-line flags, e.g. "--prompt-consent".
    std::vector<std::string> extraArgs;
};

class BackendProcess {
  public:
    explicit BackendProcess(BackendOptions options = {});
    ~BackendProcess();
    BackendProcess(const BackendProcess&) = delete;
    BackendProcess& operator=(const BackendProcess&) = delete;

    // Starts the back end (again) and waits for its address line; throws
    // std::runtime_error when it does not come up.
    void start();
    // SIGTERM, then waits for the exit; returns the exit status (-1: killed).
    int stop();
    // SIGTERM without waiting; stop() then waits for the exit.
    void requestStop();
    bool running() const { return pid_ > 0; }

    // "127.0.0.1:<port>" of each service, and the project id.
    const std::string& auth() const { return auth_; }
    const std::string& firestore() const { return firestore_; }
    const std::string& functions() const { return functions_; }
    const std::string& pages() const { return pages_; }
    const std::string& project() const { return options_.project; }
    // "http://" or "https://" followed by the address.
    std::string authUrl() const { return scheme() + auth_; }
    std::string functionsUrl() const { return scheme() + functions_; }
    std::string pagesUrl() const { return scheme() + pages_; }
    // The address of a callable, e.g. callableUrl("joinMatch").
    std::string callableUrl(const std::string& name) const {
        return functionsUrl() + "/" + project() + "/europe-west1/" + name;
    }

    // Test hooks.
    void advanceClock(double seconds);
    void setVoicePresence(const std::string& channelId, const std::string& uid, bool present);
    // {"oobCodes": [{"email", "requestType", "oobCode", "oobLink"}, …]}
    nlohmann::json oobCodes();

    static std::string executable();
    static std::string demoSeed();

  private:
    std::string scheme() const { return options_.tlsCert.empty() ? "http://" : "https://"; }
    nlohmann::json hook(const std::string& method, const std::string& path,
                        const nlohmann::json& body);

    BackendOptions options_;
    pid_t pid_ = -1;
    int stdoutFd_ = -1;
    std::string auth_, firestore_, functions_, pages_;
};

}  // namespace veltrakin::testing
