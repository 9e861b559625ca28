// What the preloaded libraries of the program tests share: the next
// definition of a C library call, and the absolute path a call names.
#pragma once

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>

namespace veltrakin::desktop_update::testing::preload {

// The definition of `name` that this library's own hides.
template <typename F>
F real(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// The path of `path` opened relative to `dirfd`, made absolute.
inline std::string absolute(int dirfd, const char* path) {
    if (path == nullptr) {
        return {};
    }
    if (path[0] == '/') {
        return path;
    }
    char base[4096];
    if (dirfd == AT_FDCWD) {
        if (getcwd(base, sizeof base) == nullptr) {
            return {};
        }
    } else {
        const std::string link = "/proc/self/fd/" + std::to_string(dirfd);
        const ssize_t n = readlink(link.c_str(), base, sizeof base - 1);
        if (n < 0) {
            return {};
        }
        base[n] = '\0';
    }
    return std::string(base) + "/" + path;
}

}  // namespace veltrakin::desktop_update::testing::preload
