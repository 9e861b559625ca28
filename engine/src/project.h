// The engine's own copy of the project it was created from, with every path
// resolved against the program's folder.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "veltrakin/engine/embedding.h"

namespace veltrakin::engine {

struct Project {
    std::string programPath;
    std::string assetsPath;
    // Named by the project; this engine uses the system ICU and never reads it.
    std::string icuDataPath;
    std::string appLibraryPath;
    std::string entrypoint;
    std::vector<std::string> arguments;
};

// None when the properties are missing or name no application library.
std::optional<Project> projectFromProperties(const VeEngineProperties* properties,
                                             const std::string& programPath);

}  // namespace veltrakin::engine
