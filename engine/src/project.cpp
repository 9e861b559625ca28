/*
 * Checks the host's engine properties and copies them into a Project, turning null strings into
 * empty ones and resolving the three paths against the folder of programPath.
 */
#include "project.h"

#include <filesystem>

#include "program_location.h"

namespace veltrakin::engine {

namespace {
std::string text(const char* value) {
    return value != nullptr ? std::string(value) : std::string();
}
}  // namespace

std::optional<Project> projectFromProperties(const VeEngineProperties* properties,
                                             const std::string& programPath) {
    if (properties == nullptr || text(properties->aot_library_path).empty()) {
        return std::nullopt;
    }
    // A positive count needs an argument array, and a negative one is refused, so the loop below
    // never reads a null array.
    if (properties->dart_entrypoint_argc < 0 ||
        (properties->dart_entrypoint_argc > 0 && properties->dart_entrypoint_argv == nullptr)) {
        return std::nullopt;
    }
    // Taken from the given programPath, not from the running program. For example, "/opt/app/run"
    // with assets "data" gives "/opt/app/data".
    const std::string folder = programPath.empty()
                                   ? std::string()
                                   : std::filesystem::path(programPath).parent_path().string();
    Project project;
    project.programPath = programPath;
    project.assetsPath = resolveAgainst(folder, text(properties->assets_path));
    project.icuDataPath = resolveAgainst(folder, text(properties->icu_data_path));
    project.appLibraryPath = resolveAgainst(folder, text(properties->aot_library_path));
    project.entrypoint = text(properties->dart_entrypoint);
    for (int i = 0; i < properties->dart_entrypoint_argc; ++i) {
        project.arguments.push_back(text(properties->dart_entrypoint_argv[i]));
    }
    return project;
}

}  // namespace veltrakin::engine
