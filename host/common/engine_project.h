// The settings the engine is created from: the asset folder, the ICU data
// file and the application library inside "data" beside the program, the
// default entry function and the entry arguments.
#ifndef VELTRAKIN_HOST_COMMON_ENGINE_PROJECT_H_
#define VELTRAKIN_HOST_COMMON_ENGINE_PROJECT_H_

#include <string>
#include <vector>

#include "veltrakin/engine/embedding.h"

class EngineProject {
  public:
    // Describes the project in `data_folder`, relative to the program's folder.
    explicit EngineProject(const std::string& data_folder);

    void SetEntrypointArguments(std::vector<std::string> arguments);
    const std::vector<std::string>& EntrypointArguments() const { return entrypointArguments; }

    const std::string& AssetsPath() const { return assetsPath; }
    const std::string& IcuDataPath() const { return icuDataPath; }
    const std::string& AotLibraryPath() const { return aotLibraryPath; }

    // A view of the project for the engine; valid while `argv` and the project
    // live and are unchanged.
    VeEngineProperties Properties(std::vector<const char*>& argv) const;

  private:
    std::string assetsPath;
    std::string icuDataPath;
    std::string aotLibraryPath;
    std::vector<std::string> entrypointArguments;
};

#endif  // VELTRAKIN_HOST_COMMON_ENGINE_PROJECT_H_
