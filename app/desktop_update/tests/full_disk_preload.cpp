// Loaded into the built program (LD_PRELOAD) by the program tests: a disk
// with room for small files but not for a build. While the file named by
// VELTRAKIN_FULL_FLAG exists, every write to a new install copy (a file
// below VELTRAKIN_FULL_DIR whose name ends in ".veltrakin-new", opened for
// writing) fails with ENOSPC. Deleting the flag file frees the disk for the
// running program too.
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <string>

#include "app/desktop_update/tests/preload_support.h"

namespace {

constexpr int kMaxFd = 65536;
constexpr const char* kNewCopySuffix = ".veltrakin-new";

struct Config {
    std::string folder;
    std::string flag;
};

// Read once, on first use: the library's own constructor may run before
// the initialisers of its globals.
const Config& config() {
    static const Config read = [] {
        Config c;
        if (const char* dir = getenv("VELTRAKIN_FULL_DIR")) {
            c.folder = dir;
            while (c.folder.size() > 1 && c.folder.back() == '/') {
                c.folder.pop_back();
            }
        }
        if (const char* flag = getenv("VELTRAKIN_FULL_FLAG")) {
            c.flag = flag;
        }
        return c;
    }();
    return read;
}

// New install copies open for writing.
std::atomic<bool> tracked[kMaxFd];

using veltrakin::desktop_update::testing::preload::absolute;
using veltrakin::desktop_update::testing::preload::real;

bool isNewCopy(int dirfd, const char* path, int flags) {
    if ((flags & (O_WRONLY | O_RDWR)) == 0) {
        return false;
    }
    const std::string& folder = config().folder;
    const std::string full = absolute(dirfd, path);
    const std::size_t suffix = strlen(kNewCopySuffix);
    return !folder.empty() && full.size() > folder.size() + 1 + suffix &&
           full.compare(0, folder.size(), folder) == 0 && full[folder.size()] == '/' &&
           full.compare(full.size() - suffix, suffix, kNewCopySuffix) == 0;
}

void track(int fd, bool newCopy) {
    if (fd >= 0 && fd < kMaxFd) {
        tracked[fd] = newCopy;
    }
}

// True when this write finds the disk full.
bool full(int fd) {
    return fd >= 0 && fd < kMaxFd && tracked[fd] && !config().flag.empty() &&
           access(config().flag.c_str(), F_OK) == 0;
}

mode_t modeArgument(int flags, va_list args) {
    return (flags & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(args, int)) : 0;
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
    static auto realOpen = real<int (*)(const char*, int, ...)>("open");
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeArgument(flags, args);
    va_end(args);
    const int fd = realOpen(path, flags, mode);
    track(fd, isNewCopy(AT_FDCWD, path, flags));
    return fd;
}

int open64(const char* path, int flags, ...) {
    static auto realOpen64 = real<int (*)(const char*, int, ...)>("open64");
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeArgument(flags, args);
    va_end(args);
    const int fd = realOpen64(path, flags, mode);
    track(fd, isNewCopy(AT_FDCWD, path, flags));
    return fd;
}

int openat(int dirfd, const char* path, int flags, ...) {
    static auto realOpenat = real<int (*)(int, const char*, int, ...)>("openat");
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeArgument(flags, args);
    va_end(args);
    const int fd = realOpenat(dirfd, path, flags, mode);
    track(fd, isNewCopy(dirfd, path, flags));
    return fd;
}

int openat64(int dirfd, const char* path, int flags, ...) {
    static auto realOpenat64 = real<int (*)(int, const char*, int, ...)>("openat64");
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeArgument(flags, args);
    va_end(args);
    const int fd = realOpenat64(dirfd, path, flags, mode);
    track(fd, isNewCopy(dirfd, path, flags));
    return fd;
}

int close(int fd) {
    static auto realClose = real<int (*)(int)>("close");
    track(fd, false);
    return realClose(fd);
}

ssize_t write(int fd, const void* data, size_t size) {
    static auto realWrite = real<ssize_t (*)(int, const void*, size_t)>("write");
    if (full(fd)) {
        errno = ENOSPC;
        return -1;
    }
    return realWrite(fd, data, size);
}

ssize_t pwrite64(int fd, const void* data, size_t size, off_t offset) {
    static auto realPwrite = real<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite64");
    if (full(fd)) {
        errno = ENOSPC;
        return -1;
    }
    return realPwrite(fd, data, size, offset);
}

}  // extern "C"
