// What the start-up works with: the ports it is given, and every service it
// builds, kept here for the rest of the run. Later steps add their services
// as members.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/config/app_config.h"
#include "app/config/environment.h"
#include "app/startup/startup_ports.h"
#include "veltrakin/engine/channels/messenger.h"

namespace veltrakin::app {

struct StartupContext {
    // Given.
    std::vector<std::string> entryArguments;
    AppConfig config;
    engine::Messenger* messenger = nullptr;
    Toolkit* toolkit = nullptr;
    std::shared_ptr<const AssetSource> assets;
    const Environment* environment = nullptr;
    const SystemInfo* system = nullptr;

    // Built by the steps.
    std::optional<std::string> baseFolder;  // the "base folder" step; none when no rule gives one
};

}  // namespace veltrakin::app
