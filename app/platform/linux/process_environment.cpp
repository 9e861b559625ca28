/*
 * Reads the process environment. The home folder is HOME when it is non-empty. Otherwise it is the
 * account database entry for the current user id, looked up with the reentrant getpwuid_r into a
 * 16 KiB buffer, and none when that lookup fails or gives an empty folder.
 */
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "app/platform/process_environment.h"

namespace veltrakin::platform {

std::optional<std::string> ProcessEnvironment::get(const std::string& name) const {
    const char* value = std::getenv(name.c_str());
    if (!value) {
        return std::nullopt;
    }
    return std::string(value);
}

std::optional<std::string> ProcessEnvironment::homeFolder() const {
    if (auto home = get("HOME"); home && !home->empty()) {
        return home;
    }
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir && *found->pw_dir) {
        return std::string(found->pw_dir);
    }
    return std::nullopt;
}

}  // namespace veltrakin::platform
