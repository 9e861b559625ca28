/*
 * Reads a text asset at a path relative to the asset folder. It throws asset_missing when the path
 * is not a regular file or cannot be read. The error_code keeps filesystem errors from throwing,
 * so those become asset_missing too.
 */
#include "app/platform/file_asset_source.h"

#include <filesystem>
#include <stdexcept>
#include <utility>

#include "app/util/read_file.h"

namespace veltrakin::platform {

std::string FileAssetSource::readText(const std::string& assetPath) const {
    const std::filesystem::path path = std::filesystem::path(folder_) / assetPath;
    std::error_code ec;
    std::optional<std::string> text;
    if (std::filesystem::is_regular_file(path, ec)) {
        text = app::readWholeFile(path);
    }
    if (!text) {
        throw std::runtime_error("asset_missing: " + assetPath);
    }
    return *std::move(text);
}

}  // namespace veltrakin::platform
