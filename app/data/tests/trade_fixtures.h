// What the trade-data tests share: a path provider naming a given folder, an
// asset reader over a real folder, and where the fixture files lie.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "app/data/catalogue.h"
#include "app/data/path_provider.h"
#include "temp_folder.h"

namespace veltrakin::trade::testing {

using veltrakin::testing::readFile;
using veltrakin::testing::TempFolder;
using veltrakin::testing::writeFile;

class FolderPathProvider : public PathProvider {
  public:
    explicit FolderPathProvider(std::filesystem::path folder) : folder_(std::move(folder)) {}
    std::string applicationSupportFolder() const override {
        if (folder_.empty()) {
            throw std::runtime_error("no application-support folder");
        }
        return folder_.string();
    }

  private:
    std::filesystem::path folder_;
};

inline std::filesystem::path envPath(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) {
        throw std::runtime_error(std::string(name) + " is not set");
    }
    return value;
}

inline std::filesystem::path fixture(const std::string& name) {
    return envPath("TRADE_TEST_FIXTURES") / name;
}

// Text assets read from a folder, as the engine's asset folder serves them.
inline ReadTextAsset assetsIn(std::filesystem::path folder) {
    return [folder](const std::string& path) {
        const auto file = folder / path;
        if (!std::filesystem::is_regular_file(file)) {
            throw std::runtime_error("asset_missing: " + path);
        }
        return readFile(file);
    };
}

}  // namespace veltrakin::trade::testing
