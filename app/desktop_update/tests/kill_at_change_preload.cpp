// Loaded into the built program (LD_PRELOAD) by the install-kill test: it
// counts the changes the program makes below one folder and kills the
// program (SIGKILL) right before the N-th, as a kill -9 from outside would
// land there. A change is a call that creates, renames, links, deletes or
// changes the mode of a name below the folder, opens a file there for
// writing, or writes the first bytes to a file opened so (the later writes
// of the same file only lengthen the same partial file). The write test of
// the folder (".veltrakin-write-test") is not counted: it is no part of an
// install.
//
//   VELTRAKIN_KILL_DIR    the folder (absolute)
//   VELTRAKIN_KILL_AT     the change to die at, from 1; 0 or unset: never
//   VELTRAKIN_CHANGE_LOG  a file each counted change is appended to, as
//                         "<call> <path relative to the folder>"
//
// The variables apply to the process they are given to. A program that
// process starts (the relaunch after an install) ends at once with code 0,
// so a finished install leaves nothing running.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>

#include "app/desktop_update/tests/preload_support.h"

namespace {

constexpr const char* kStartedMark = "VELTRAKIN_KILL_PROCESS_STARTED";
constexpr int kMaxFd = 65536;

struct Config {
    std::string folder;
    long killAt = 0;
    std::string changeLog;
};

// Read once, on first use: the library's own constructor may run before
// the initialisers of its globals.
const Config& config() {
    static const Config read = [] {
        Config c;
        if (const char* dir = getenv("VELTRAKIN_KILL_DIR")) {
            c.folder = dir;
            while (c.folder.size() > 1 && c.folder.back() == '/') {
                c.folder.pop_back();
            }
        }
        if (const char* at = getenv("VELTRAKIN_KILL_AT")) {
            c.killAt = strtol(at, nullptr, 10);
        }
        if (const char* log = getenv("VELTRAKIN_CHANGE_LOG")) {
            c.changeLog = log;
        }
        return c;
    }();
    return read;
}

std::atomic<long> changes{0};
std::mutex logMutex;
// Files below the folder open for writing: 1 open, 2 written to.
std::atomic<unsigned char> tracked[kMaxFd];

using veltrakin::desktop_update::testing::preload::absolute;
using veltrakin::desktop_update::testing::preload::real;

void appendLog(const char* call, const std::string& relative) {
    const std::string& changeLog = config().changeLog;
    if (changeLog.empty()) {
        return;
    }
    static auto realOpen = real<int (*)(const char*, int, ...)>("open");
    static auto realWrite = real<ssize_t (*)(int, const void*, size_t)>("write");
    const std::lock_guard<std::mutex> lock(logMutex);
    const int fd = realOpen(changeLog.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        return;
    }
    const std::string line = std::string(call) + " " + relative + "\n";
    (void)realWrite(fd, line.data(), line.size());
    ::close(fd);
}

// The part below the folder, or nothing when the path is elsewhere.
bool below(const std::string& path, std::string* relative) {
    const std::string& folder = config().folder;
    if (folder.empty() || path.size() <= folder.size() + 1 ||
        path.compare(0, folder.size(), folder) != 0 || path[folder.size()] != '/') {
        return false;
    }
    *relative = path.substr(folder.size() + 1);
    return relative->find(".veltrakin-write-test") == std::string::npos;
}

// Counts one change; the process dies before the change it is told to.
void change(const char* call, const std::string& relative) {
    const long n = ++changes;
    appendLog(call, relative);
    if (n == config().killAt) {
        kill(getpid(), SIGKILL);
    }
}

bool changesPath(const char* call, int dirfd, const char* path) {
    std::string relative;
    if (!below(absolute(dirfd, path), &relative)) {
        return false;
    }
    change(call, relative);
    return true;
}

bool opensForWriting(int flags) {
    return (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) != 0;
}

void track(int fd, bool counted) {
    if (fd >= 0 && fd < kMaxFd) {
        tracked[fd] = counted ? 1 : 0;
    }
}

int openAt(const char* name, int dirfd, const char* path, int flags, mode_t mode) {
    const bool counted = opensForWriting(flags) && changesPath(name, dirfd, path);
    int fd;
    if (dirfd == AT_FDCWD && strcmp(name, "open") == 0) {
        static auto realOpen = real<int (*)(const char*, int, ...)>("open");
        fd = realOpen(path, flags, mode);
    } else if (strcmp(name, "open64") == 0) {
        static auto realOpen64 = real<int (*)(const char*, int, ...)>("open64");
        fd = realOpen64(path, flags, mode);
    } else if (strcmp(name, "openat64") == 0) {
        static auto realOpenat64 = real<int (*)(int, const char*, int, ...)>("openat64");
        fd = realOpenat64(dirfd, path, flags, mode);
    } else {
        static auto realOpenat = real<int (*)(int, const char*, int, ...)>("openat");
        fd = realOpenat(dirfd, path, flags, mode);
    }
    track(fd, counted);
    return fd;
}

mode_t modeArgument(int flags, va_list args) {
    return (flags & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(args, int)) : 0;
}

void beforeWrite(int fd) {
    if (fd >= 0 && fd < kMaxFd && tracked[fd] == 1) {
        tracked[fd] = 2;
        const std::string link = "/proc/self/fd/" + std::to_string(fd);
        char path[4096];
        const ssize_t n = readlink(link.c_str(), path, sizeof path - 1);
        std::string relative;
        if (n > 0) {
            path[n] = '\0';
            if (below(path, &relative)) {
                change("write", relative);
            }
        }
    }
}

__attribute__((constructor)) void start() {
    if (getenv(kStartedMark) != nullptr) {
        _exit(0);  // started by the program under test: the relaunch
    }
    config();
    setenv(kStartedMark, "1", 1);
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeArgument(flags, args);
    va_end(args);
    return openAt("open", AT_FDCWD, path, flags, mode);
}

int open64(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeArgument(flags, args);
    va_end(args);
    return openAt("open64", AT_FDCWD, path, flags, mode);
}

int openat(int dirfd, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeArgument(flags, args);
    va_end(args);
    return openAt("openat", dirfd, path, flags, mode);
}

int openat64(int dirfd, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeArgument(flags, args);
    va_end(args);
    return openAt("openat64", dirfd, path, flags, mode);
}

int creat(const char* path, mode_t mode) {
    return open(path, O_WRONLY | O_CREAT | O_TRUNC, mode);
}

int close(int fd) {
    static auto realClose = real<int (*)(int)>("close");
    track(fd, false);
    return realClose(fd);
}

ssize_t write(int fd, const void* data, size_t size) {
    static auto realWrite = real<ssize_t (*)(int, const void*, size_t)>("write");
    beforeWrite(fd);
    return realWrite(fd, data, size);
}

ssize_t pwrite64(int fd, const void* data, size_t size, off_t offset) {
    static auto realPwrite = real<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite64");
    beforeWrite(fd);
    return realPwrite(fd, data, size, offset);
}

int rename(const char* from, const char* to) {
    static auto realRename = real<int (*)(const char*, const char*)>("rename");
    if (!changesPath("rename", AT_FDCWD, from)) {
        changesPath("rename", AT_FDCWD, to);
    }
    return realRename(from, to);
}

int renameat(int fromDir, const char* from, int toDir, const char* to) {
    static auto realRenameat = real<int (*)(int, const char*, int, const char*)>("renameat");
    if (!changesPath("rename", fromDir, from)) {
        changesPath("rename", toDir, to);
    }
    return realRenameat(fromDir, from, toDir, to);
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags) {
    static auto realRenameat2 =
        real<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
    if (!changesPath("rename", fromDir, from)) {
        changesPath("rename", toDir, to);
    }
    return realRenameat2(fromDir, from, toDir, to, flags);
}

int link(const char* from, const char* to) {
    static auto realLink = real<int (*)(const char*, const char*)>("link");
    changesPath("link", AT_FDCWD, to);
    return realLink(from, to);
}

int linkat(int fromDir, const char* from, int toDir, const char* to, int flags) {
    static auto realLinkat = real<int (*)(int, const char*, int, const char*, int)>("linkat");
    changesPath("link", toDir, to);
    return realLinkat(fromDir, from, toDir, to, flags);
}

int unlink(const char* path) {
    static auto realUnlink = real<int (*)(const char*)>("unlink");
    changesPath("unlink", AT_FDCWD, path);
    return realUnlink(path);
}

int unlinkat(int dirfd, const char* path, int flags) {
    static auto realUnlinkat = real<int (*)(int, const char*, int)>("unlinkat");
    changesPath("unlink", dirfd, path);
    return realUnlinkat(dirfd, path, flags);
}

int remove(const char* path) {
    static auto realRemove = real<int (*)(const char*)>("remove");
    changesPath("unlink", AT_FDCWD, path);
    return realRemove(path);
}

int rmdir(const char* path) {
    static auto realRmdir = real<int (*)(const char*)>("rmdir");
    changesPath("rmdir", AT_FDCWD, path);
    return realRmdir(path);
}

int mkdir(const char* path, mode_t mode) {
    static auto realMkdir = real<int (*)(const char*, mode_t)>("mkdir");
    struct stat st {};
    if (::stat(path, &st) != 0) {
        changesPath("mkdir", AT_FDCWD, path);
    }
    return realMkdir(path, mode);
}

int chmod(const char* path, mode_t mode) {
    static auto realChmod = real<int (*)(const char*, mode_t)>("chmod");
    changesPath("chmod", AT_FDCWD, path);
    return realChmod(path, mode);
}

int fchmodat(int dirfd, const char* path, mode_t mode, int flags) {
    static auto realFchmodat = real<int (*)(int, const char*, mode_t, int)>("fchmodat");
    changesPath("chmod", dirfd, path);
    return realFchmodat(dirfd, path, mode, flags);
}

}  // extern "C"
