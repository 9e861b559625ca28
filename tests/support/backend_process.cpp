/*
 * Runs the back end as a child process and talks to it at the addresses it announces. start()
 * forks and execs the executable with every port set to 0, then reads the first stdout line, a
 * JSON object naming each service's address. stop() sends SIGTERM, and SIGKILL after 10 s.
 * running() rests on pid_, which stop() resets, so start() may run again after stop(). Each test
 * hook goes through hook(), which sends JSON to the emulator paths on the auth address, over TLS
 * when a certificate is set.
 */
#include "backend_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <thread>

#include <httplib.h>

namespace veltrakin::testing {

// The environment variable takes precedence over the VELTRAKIN_BACKEND_EXECUTABLE macro.
std::string BackendProcess::executable() {
    if (const char* env = std::getenv("VELTRAKIN_BACKEND_EXECUTABLE")) {
        return env;
    }
    return VELTRAKIN_BACKEND_EXECUTABLE;
}

std::string BackendProcess::demoSeed() {
    return VELTRAKIN_BACKEND_DEMO_SEED;
}

BackendProcess::BackendProcess(BackendOptions options) : options_(std::move(options)) {
    start();
}

BackendProcess::~BackendProcess() {
    if (running()) {
        stop();
    }
}

void BackendProcess::start() {
    if (running()) {
        throw std::runtime_error("the back end is already running");
    }
    // Port 0 for every service lets the back end pick free ports, which it then reports in its
    // first line.
    std::vector<std::string> args = {executable(),
                                     "--project",
                                     options_.project,
                                     "--auth-port",
                                     "0",
                                     "--firestore-port",
                                     "0",
                                     "--functions-port",
                                     "0",
                                     "--pages-port",
                                     "0"};
    if (!options_.seedFile.empty()) {
        args.insert(args.end(), {"--seed", options_.seedFile});
    }
    if (!options_.dataDir.empty()) {
        args.insert(args.end(), {"--data", options_.dataDir});
    }
    if (!options_.tlsCert.empty()) {
        args.insert(args.end(), {"--tls-cert", options_.tlsCert, "--tls-key", options_.tlsKey});
    }
    args.insert(args.end(), options_.extraArgs.begin(), options_.extraArgs.end());

    int pipeFds[2];
    // O_CLOEXEC keeps both pipe ends out of the executed program; dup2 below makes a copy on
    // stdout without that flag, so only stdout carries the write end across execv.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
    }
    pid_t parent = ::getpid();
    pid_t pid = ::fork();
    if (pid < 0) {
        throw std::runtime_error("fork failed");
    }
    if (pid == 0) {
        // The back end goes when the test process does, however it ends.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent died before prctl took effect, the child has already been reparented and
        // would never get the signal, so it exits at once.
        if (::getppid() != parent) {
            ::_exit(127);
        }
        ::dup2(pipeFds[1], STDOUT_FILENO);
        std::vector<char*> argv;
        for (auto& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    pid_ = pid;
    stdoutFd_ = pipeFds[0];

    // Reads until a newline arrives, within 20 s in all, since each poll waits only for the time
    // left. A timeout, read error or end of file stops the child and throws. End of file comes
    // when the child exits or execv fails, because the parent has closed its write end. Bytes
    // after the first newline are ignored.
    std::string line;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (line.find('\n') == std::string::npos) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        deadline - std::chrono::steady_clock::now())
                        .count();
        pollfd p{stdoutFd_, POLLIN, 0};
        char buffer[512];
        ssize_t n = 0;
        if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0 ||
            (n = ::read(stdoutFd_, buffer, sizeof buffer)) <= 0) {
            stop();
            throw std::runtime_error("the back end did not start: " + executable());
        }
        line.append(buffer, static_cast<std::size_t>(n));
    }
    // The JSON is parsed without exceptions, so a line that is not JSON becomes a discarded value
    // and is reported below along with the line.
    auto ready = nlohmann::json::parse(line.substr(0, line.find('\n')), nullptr, false);
    if (!ready.is_object() || !ready["auth"].is_string()) {
        stop();
        throw std::runtime_error("unexpected first line from the back end: " + line);
    }
    auth_ = ready["auth"];
    firestore_ = ready["firestore"];
    functions_ = ready["functions"];
    pages_ = ready["pages"];
}

void BackendProcess::requestStop() {
    if (running()) {
        ::kill(pid_, SIGTERM);
    }
}

int BackendProcess::stop() {
    if (!running()) {
        return -1;
    }
    ::kill(pid_, SIGTERM);
    int status = 0;
    // Polls waitpid every 5 ms for up to 10 s; a child still running then is killed and reaped,
    // and status -1 makes the result -1.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    pid_t done = 0;
    while ((done = ::waitpid(pid_, &status, WNOHANG)) == 0 &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (done == 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
        status = -1;
    }
    ::close(stdoutFd_);
    // With pid_ at -1, running() is false and start() may be called again.
    stdoutFd_ = -1;
    pid_ = -1;
    // A child ended by a signal, SIGTERM included, also gives -1; only a normal exit returns its
    // code.
    if (status == -1 || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

nlohmann::json BackendProcess::hook(const std::string& method, const std::string& path,
                                    const nlohmann::json& body) {
    // With the default project, "/clock:advance" becomes
    // "/emulator/v1/projects/demo-veltrakin/clock:advance".
    std::string full = "/emulator/v1/projects/" + project() + path;
    auto send = [&](auto& client) -> std::optional<std::string> {
        auto result = method == "GET" ? client.Get(full.c_str())
                                      : client.Post(full.c_str(), body.dump(), "application/json");
        if (!result || result->status != 200) {
            return std::nullopt;
        }
        return result->body;
    };
    // Hooks go to the auth service's address, which is split at the last colon into host and port.
    auto colon = auth_.rfind(':');
    std::string host = auth_.substr(0, colon);
    int port = std::stoi(auth_.substr(colon + 1));
    std::optional<std::string> answer;
    // Under TLS, the certificate the back end serves is itself the trusted CA.
    if (options_.tlsCert.empty()) {
        httplib::Client client(host, port);
        answer = send(client);
    } else {
        httplib::SSLClient client(host, port);
        client.set_ca_cert_path(options_.tlsCert.c_str());
        answer = send(client);
    }
    // A transport failure or any status other than 200 throws; a 200 body is parsed with
    // exceptions enabled.
    if (!answer) {
        throw std::runtime_error("test hook " + path + " failed");
    }
    return nlohmann::json::parse(*answer);
}

void BackendProcess::advanceClock(double seconds) {
    hook("POST", "/clock:advance", {{"seconds", seconds}});
}

void BackendProcess::setVoicePresence(const std::string& channelId, const std::string& uid,
                                      bool present) {
    hook("POST", "/voicePresence", {{"channelId", channelId}, {"uid", uid}, {"present", present}});
}

nlohmann::json BackendProcess::oobCodes() {
    return hook("GET", "/oobCodes", nullptr);
}

}  // namespace veltrakin::testing
