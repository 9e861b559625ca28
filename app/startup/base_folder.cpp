/*
 * Picks the per-user folder that holds the log and the update staging folder, and builds the paths
 * under it. resolveBaseFolder tries environment values in a fixed order. It accepts a value only
 * when isAbsoluteOn passes under the given rules. joinUnder adds each part after the build
 * platform's separator.
 */
#include "app/startup/base_folder.h"

namespace veltrakin::app {

bool isAbsoluteOn(FolderRules rules, const std::string& path) {
    if (rules == FolderRules::xdg) {
        return !path.empty() && path.front() == '/';
    }
    auto separator = [](char c) { return c == '\\' || c == '/'; };
    const bool drive = path.size() >= 3 &&
                       ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) &&
                       path[1] == ':' && separator(path[2]);
    // A share is two backslashes followed by a server name, so \\server\p passes; a third
    // separator, or a single leading backslash as in \tmp, fails.
    const bool share =
        path.size() >= 3 && path[0] == '\\' && path[1] == '\\' && !separator(path[2]);
    return drive || share;
}

std::optional<std::string> resolveBaseFolder(const Environment& environment, FolderRules rules) {
    auto usable = [rules](const std::optional<std::string>& value) {
        return value && isAbsoluteOn(rules, *value);
    };
    if (auto local = environment.get("LOCALAPPDATA"); usable(local)) {
        return local;
    }
    if (rules == FolderRules::windows) {
        if (auto temporary = environment.windowsTemporaryFolder(); usable(temporary)) {
            std::string base = *temporary;
            while (base.size() > 3 && (base.back() == '\\' || base.back() == '/')) {
                base.pop_back();
            }
            return base;
        }
        return std::nullopt;
    }
    if (auto xdg = environment.get("XDG_DATA_HOME"); usable(xdg)) {
        return xdg;
    }
    auto home = environment.homeFolder();
    if (!usable(home)) {
        return std::nullopt;
    }
    std::string base = *home;
    // usable() has already required a leading '/', so back() is safe. Only one trailing slash is
    // dropped, so HOME=/ gives /.local/share.
    if (base.back() == '/') {
        base.pop_back();
    }
    return base + "/.local/share";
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
