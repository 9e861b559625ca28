/*
 * Finds the program through the /proc/self/exe link on Linux. Paths are resolved by lexical
 * joining and normalising alone, without touching the file system.
 */
#include "program_location.h"

#include <filesystem>
#include <system_error>

namespace veltrakin::engine {

std::string runningProgramPath() {
    std::error_code error;
    std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
}

std::string runningProgramFolder() {
    const std::string program = runningProgramPath();
    return program.empty() ? std::string() : std::filesystem::path(program).parent_path().string();
}

std::string resolveAgainst(const std::string& folder, const std::string& path) {
    const std::filesystem::path given(path);
    // An empty folder leaves a relative path relative, only normalised: "data/../assets" becomes
    // "assets".
    if (given.is_absolute() || folder.empty()) {
        return given.lexically_normal().string();
    }
    return (std::filesystem::path(folder) / given).lexically_normal().string();
}

}  // namespace veltrakin::engine
