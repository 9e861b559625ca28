#include "app/platform/file_asset_source.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>

namespace ve {

std::string FileAssetSource::readText(const std::string& assetPath) const {
    const std::filesystem::path path = std::filesystem::path(folder_) / assetPath;
    std::error_code ec;
    std::FILE* in =
        std::filesystem::is_regular_file(path, ec) ? std::fopen(path.c_str(), "rb") : nullptr;
    if (!in) {
        throw std::runtime_error("asset_missing: " + assetPath);
    }
    std::string text;
    char buffer[16384];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
        text.append(buffer, got);
    }
    const bool failed = std::ferror(in) != 0;
    std::fclose(in);
    if (failed) {
        throw std::runtime_error("asset_missing: " + assetPath);
    }
    return text;
}

}  // namespace ve
