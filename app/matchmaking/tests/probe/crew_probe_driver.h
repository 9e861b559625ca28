// crew-probe as a child process for the tests that drive it: commands in,
// JSON lines out (see crew_probe_main.cpp).
#pragma once

#include <QProcess>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "backend_process.h"
#include "temp_folder.h"

namespace veltrakin::testing {

// Where the probe finds each service: the back end's own ports unless a test
// puts something in between.
struct ProbeHosts {
    std::string auth;
    std::string functions;
};

class CrewProbe {
  public:
    CrewProbe(const BackendProcess& backend, const TempFolder& home, ProbeHosts hosts = {});
    ~CrewProbe();
    CrewProbe(const CrewProbe&) = delete;
    CrewProbe& operator=(const CrewProbe&) = delete;

    void send(const std::string& line);
    bool ready();
    // The outcome of the next command named `op`; null when none came
    // within a minute.
    nlohmann::json outcome(const std::string& op);
    // The first state notification since the last command was sent (the
    // listener may be ahead of the command's own outcome) that `holds`
    // accepts; null when none came within a minute.
    nlohmann::json state(const std::function<bool(const nlohmann::json&)>& holds);
    // The last state notification so far (null before any).
    nlohmann::json lastState();

  private:
    void read();
    nlohmann::json next(std::size_t& cursor,
                        const std::function<bool(const nlohmann::json&)>& match);

    QProcess process_;
    std::vector<nlohmann::json> lines_;
    std::size_t outcomes_ = 0;
    std::size_t sentAt_ = 0;
};

// Whether a state notification lists the beacon among the open ones.
bool lists(const nlohmann::json& state, const std::string& id);

}  // namespace veltrakin::testing
