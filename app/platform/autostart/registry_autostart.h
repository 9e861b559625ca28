// Launch at startup on Windows: the per-user Run value and its entry under
// Explorer's StartupApproved key, which holds the user's on/off switch from
// the system's startup settings.
#pragma once

#include "app/platform/autostart/launch_at_startup.h"
#include "app/platform/autostart/registry_port.h"

namespace veltrakin::platform {

inline constexpr const char* kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr const char* kStartupApprovedKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run";

class RegistryAutostart : public LaunchAtStartup {
  public:
    explicit RegistryAutostart(RegistryPort& registry) : registry_(registry) {}

    void setup(std::string appName, std::string appPath,
               std::vector<std::string> arguments) override;
    engine::Future<bool> isEnabled() override;
    engine::Future<bool> enable() override;
    engine::Future<bool> disable() override;

    // The Run value enable writes: the path in double quotes, then the
    // arguments, each after one blank.
    const std::string& command() const { return command_; }

  private:
    bool readEnabled() const;

    RegistryPort& registry_;
    std::string appName_;
    std::string command_;
    // The same command with the path unquoted, as earlier entries hold it.
    std::string unquotedCommand_;
};

}  // namespace veltrakin::platform
