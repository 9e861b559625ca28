/*
 * Builds the engine's file paths from a data folder and turns the project into the engine's
 * property struct, whose strings point into the project and into the caller's argv vector.
 */
#include "engine_project.h"

#include <utility>

namespace {
// The engine's asset folder inside the data folder (the same name on every
// platform).
constexpr const char kAssetFolder[] = "engine_assets";
constexpr const char kIcuDataFile[] = "icudtl.dat";
constexpr const char kApplicationLibrary[] = "app.so";
}  // namespace

// With data_folder "data", the paths become "data/engine_assets", "data/icudtl.dat" and
// "data/app.so".
EngineProject::EngineProject(const std::string& data_folder)
    : assetsPath(data_folder + "/" + kAssetFolder),
      icuDataPath(data_folder + "/" + kIcuDataFile),
      aotLibraryPath(data_folder + "/" + kApplicationLibrary) {}

void EngineProject::SetEntrypointArguments(std::vector<std::string> arguments) {
    entrypointArguments = std::move(arguments);
}

VeEngineProperties EngineProject::Properties(std::vector<const char*>& argv) const {
    // Cleared first, so a reused vector holds only this project's arguments.
    argv.clear();
    for (const std::string& argument : entrypointArguments) {
        argv.push_back(argument.c_str());
    }
    VeEngineProperties properties{};
    properties.assets_path = assetsPath.c_str();
    properties.icu_data_path = icuDataPath.c_str();
    properties.aot_library_path = aotLibraryPath.c_str();
    properties.dart_entrypoint = nullptr;
    properties.dart_entrypoint_argc = static_cast<int>(argv.size());
    // With no arguments the engine gets null rather than an empty vector's data pointer.
    properties.dart_entrypoint_argv = argv.empty() ? nullptr : argv.data();
    return properties;
}
