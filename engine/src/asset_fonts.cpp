/*
 * Walks the asset folder recursively for font files chosen by extension and registers each with
 * Qt's application font database in sorted path order. It keeps the ids Qt returns, so reload
 * removes exactly those fonts before loading again. Every load sets loaded_, which makes
 * ensureLoaded do nothing afterwards.
 */
#include "asset_fonts.h"

#include <QFontDatabase>
#include <QString>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace veltrakin::engine {

namespace {

bool isFontFile(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    // Lower-casing lets ".TTF" or ".Woff2" match too.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".ttf" || extension == ".otf" || extension == ".ttc" ||
           extension == ".woff" || extension == ".woff2";
}

}  // namespace

void AssetFonts::load() {
    // Set first, so a folder that cannot be opened still counts as loaded and ensureLoaded does
    // not retry it.
    loaded_ = true;
    std::error_code error;
    std::filesystem::recursive_directory_iterator it(
        folder_, std::filesystem::directory_options::skip_permission_denied, error);
    std::vector<std::string> files;
    // Any walk error ends the walk; the files found up to then are still registered.
    for (; !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (it->is_regular_file(error) && isFontFile(it->path())) {
            files.push_back(it->path().string());
        }
    }
    // A fixed order, so the same family resolves the same way on every run.
    std::sort(files.begin(), files.end());
    for (const std::string& file : files) {
        const int id = QFontDatabase::addApplicationFont(QString::fromStdString(file));
        if (id >= 0) {
            ids_.push_back(id);
        }
    }
}

void AssetFonts::ensureLoaded() {
    if (!loaded_) {
        load();
    }
}

void AssetFonts::reload() {
    for (int id : ids_) {
        QFontDatabase::removeApplicationFont(id);
    }
    ids_.clear();
    load();
}

}  // namespace veltrakin::engine
