#include "app/startup/base_folder.h"

#include <filesystem>

namespace veltrakin::app {

namespace {

bool usable(const std::optional<std::string>& value) {
    return value && !value->empty() && std::filesystem::path(*value).is_absolute();
}

}  // namespace

std::optional<std::string> resolveBaseFolder(const Environment& environment) {
    if (auto local = environment.get("LOCALAPPDATA"); usable(local)) {
        return local;
    }
#if defined(_WIN32)
    return std::nullopt;
#else
    if (auto xdg = environment.get("XDG_DATA_HOME"); usable(xdg)) {
        return xdg;
    }
    auto home = environment.homeFolder();
    if (!usable(home)) {
        return std::nullopt;
    }
    std::string base = *home;
    if (base.back() == kPathSeparator) {
        base.pop_back();
    }
    return joinUnder(base, {".local", "share"});
#endif
}

std::string joinUnder(const std::string& base, std::initializer_list<const char*> parts) {
    std::string path = base;
    for (const char* part : parts) {
        path += kPathSeparator;
        path += part;
    }
    return path;
}

std::string logFileUnder(const std::string& base) {
    return joinUnder(base, {"Veltrakin", "logs", "veltrakin.log"});
}

std::string stagingFolderUnder(const std::string& base) {
    return joinUnder(base, {"Veltrakin", "updates"});
}

}  // namespace veltrakin::app
