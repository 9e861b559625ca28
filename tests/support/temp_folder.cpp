/*
 * Names each folder by the process id and a counter shared by all threads, then empties and
 * recreates it so it starts empty.
 */
#include "temp_folder.h"

#include <unistd.h>

#include <atomic>

namespace veltrakin::testing {

std::string tempDir(const std::string& stem) {
    static std::atomic<int> next{1};
    auto dir = std::filesystem::temp_directory_path() /
               (stem + "-" + std::to_string(::getpid()) + "-" + std::to_string(next++));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

}  // namespace veltrakin::testing
