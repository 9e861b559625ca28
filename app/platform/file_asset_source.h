// Text assets read from the engine's asset folder.
#pragma once

#include <string>

#include "app/startup/startup_ports.h"

namespace veltrakin::platform {

class FileAssetSource : public app::AssetSource {
  public:
    explicit FileAssetSource(std::string assetFolder) : folder_(std::move(assetFolder)) {}
    // Throws std::runtime_error "asset_missing: <path>" when it cannot be read.
    std::string readText(const std::string& assetPath) const override;

  private:
    std::string folder_;
};

}  // namespace veltrakin::platform
