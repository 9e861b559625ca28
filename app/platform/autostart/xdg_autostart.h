// Launch at startup on Linux: an XDG autostart entry "<name>.desktop" in
// "$XDG_CONFIG_HOME/autostart" (by default "~/.config/autostart").
#pragma once

#include <filesystem>
#include <optional>

#include "app/config/environment.h"
#include "app/platform/autostart/launch_at_startup.h"

namespace veltrakin::platform {

class XdgAutostart : public LaunchAtStartup {
  public:
    explicit XdgAutostart(const app::Environment& environment) : environment_(environment) {}

    void setup(std::string appName, std::string appPath,
               std::vector<std::string> arguments) override;
    engine::Future<bool> isEnabled() override;
    engine::Future<bool> enable() override;
    engine::Future<bool> disable() override;

    // The entry's file; none when no configuration folder is known.
    std::optional<std::filesystem::path> entryFile() const;
    // The entry as enable writes it.
    std::string entryText() const;

  private:
    bool readEnabled() const;
    void write() const;
    bool remove() const;

    const app::Environment& environment_;
    std::string appName_;
    std::string exec_;
};

}  // namespace veltrakin::platform
