/*
 * Implements the FileSystem interface on POSIX calls and std::filesystem, turning each failure
 * into a FileSystemError whose message names the action, the path and the system's reason. Opening
 * a path hands back a writer or reader that owns the descriptor and closes it when destroyed. The
 * writer's flushToDisk and syncFolder both use fsync, so a durable update writes, flushes, closes,
 * renames and then syncs the folder that holds the file. Listing throws on iterator errors, but
 * errors while telling a folder from a file are dropped.
 */
#include "app/platform/update/linux/local_file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>

namespace veltrakin::desktop_update {
namespace {

namespace fs = std::filesystem;

// Builds the message from errno text. For example, fail("cannot open", "/tmp/a", ENOENT) throws
// "cannot open /tmp/a: " followed by strerror's text for ENOENT.
[[noreturn]] void fail(const std::string& what, const std::string& path, int error) {
    throw FileSystemError(what + " " + path + ": " + std::strerror(error));
}

// Gives std::filesystem errors the same message shape, with the text taken from
// error_code::message.
[[noreturn]] void fail(const std::string& what, const std::string& path,
                       const std::error_code& error) {
    throw FileSystemError(what + " " + path + ": " + error.message());
}

// Owns fd from construction. fd_ becomes -1 once close has run, so the destructor and any later
// close do nothing.
class FdWriter : public FileWriter {
  public:
    FdWriter(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
    ~FdWriter() override {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    // Loops because write may take only part of the buffer. If a 10-byte write returns 6, the next
    // round sends the remaining 4 from data+6. EINTR is retried; any other error throws, after the
    // earlier pieces have already reached the file.
    void write(std::string_view bytes) override {
        const char* data = bytes.data();
        std::size_t left = bytes.size();
        while (left > 0) {
            const ssize_t n = ::write(fd_, data, left);
            if (n < 0) {
                if (errno == EINTR) {
                    continue;
                }
                fail("cannot write", path_, errno);
            }
            data += n;
            left -= static_cast<std::size_t>(n);
        }
    }
    // After close, fd_ is -1 and the fsync is skipped without error, so a flush must come before
    // close to reach the disk.
    void flushToDisk() override {
        if (fd_ >= 0 && ::fsync(fd_) != 0) {
            fail("cannot flush", path_, errno);
        }
    }
    // fd_ is cleared before ::close, so that if close fails and throws, the destructor does not
    // close the same number again.
    void close() override {
        if (fd_ < 0) {
            return;
        }
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0) {
            fail("cannot close", path_, errno);
        }
    }

  private:
    int fd_;
    std::string path_;
};

class FdReader : public FileReader {
  public:
    FdReader(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
    // The reader has no close of its own, so its descriptor stays open until destruction.
    ~FdReader() override { ::close(fd_); }
    // Allocates max bytes, then shrinks the string to what one read returned. An empty result
    // means end of file; a short one does not, so callers keep reading until they get an empty
    // result.
    std::string read(std::size_t max) override {
        std::string out(max, '\0');
        out.resize(readInto(out.data(), max));
        return out;
    }
    // Makes at most one successful read call. It returns 0 at end of file, or when max is 0.
    std::size_t readInto(char* out, std::size_t max) override {
        for (;;) {
            const ssize_t n = ::read(fd_, out, max);
            if (n < 0) {
                if (errno == EINTR) {
                    continue;
                }
                fail("cannot read", path_, errno);
            }
            return static_cast<std::size_t>(n);
        }
    }
    // fstat reports the size of the open file, even if the path has since been renamed or
    // replaced.
    std::uint64_t size() override {
        struct stat st {};
        if (::fstat(fd_, &st) != 0) {
            fail("cannot read the size of", path_, errno);
        }
        return static_cast<std::uint64_t>(st.st_size);
    }
    // Offsets above off_t's maximum are refused before the cast, which would make them negative.
    // The error reported is EINVAL when errno holds 0.
    void seek(std::uint64_t offset) override {
        if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()) ||
            ::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) {
            fail("cannot seek in", path_, errno == 0 ? EINVAL : errno);
        }
    }

  private:
    int fd_;
    std::string path_;
};

}  // namespace

// lstat does not follow symbolic links, so a dangling link still counts as existing.
bool LocalFileSystem::exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// stat follows links, so a link to a folder counts as a directory. Any stat failure reads as
// false.
bool LocalFileSystem::isDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Lists direct children only, in the iterator's order. An entry is flagged as a folder when it is
// a directory and not a symbolic link, and errors from those two checks are ignored. An iteration
// error stops the loop and throws, so a partial listing is never returned.
std::vector<DirEntry> LocalFileSystem::list(const std::string& folder) {
    std::error_code error;
    std::vector<DirEntry> out;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code kindError;
        const bool dir = it->is_directory(kindError) && !it->is_symlink(kindError);
        out.push_back({it->path().string(), it->path().filename().string(), dir});
    }
    if (error) {
        fail("cannot list", folder, error);
    }
    return out;
}

// Collects every entry at any depth that is not a directory. Symbolic links to folders are
// included as entries too, and the iterator's default options do not descend into them.
std::vector<std::string> LocalFileSystem::listFilesRecursive(const std::string& folder) {
    std::error_code error;
    std::vector<std::string> out;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        std::error_code kindError;
        if (!it->is_directory(kindError) || it->is_symlink(kindError)) {
            out.push_back(it->path().string());
        }
    }
    if (error) {
        fail("cannot list", folder, error);
    }
    return out;
}

// Creates missing parents as well. A folder that already exists is not an error.
void LocalFileSystem::createDirectories(const std::string& folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) {
        fail("cannot create", folder, error);
    }
}

// O_TRUNC empties an existing file. O_CLOEXEC keeps the descriptor out of programs started later.
// New files get mode 0644, reduced by the umask.
std::unique_ptr<FileWriter> LocalFileSystem::openWrite(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        fail("cannot open", path, errno);
    }
    return std::make_unique<FdWriter>(fd, path);
}

std::unique_ptr<FileReader> LocalFileSystem::openRead(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        fail("cannot open", path, errno);
    }
    return std::make_unique<FdReader>(fd, path);
}

// unlink removes one name and refuses folders. A missing file throws.
void LocalFileSystem::remove(const std::string& path) {
    if (::unlink(path.c_str()) != 0) {
        fail("cannot delete", path, errno);
    }
}

// Removes a file, or a folder with everything in it. A path that does not exist is not an error.
void LocalFileSystem::removeAll(const std::string& path) {
    std::error_code error;
    fs::remove_all(path, error);
    if (error) {
        fail("cannot delete", path, error);
    }
}

// ::rename replaces an existing target file in one step. Its error message names only the source
// path.
void LocalFileSystem::rename(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) {
        fail("cannot rename", from, errno);
    }
}

// Gives the file a second name without copying it. Returns false on errors meaning hard links are
// not possible here (not permitted, another device, unsupported, too many links), so the caller
// can fall back; other errors throw. errno is saved first because building the message can change
// it.
bool LocalFileSystem::link(const std::string& from, const std::string& to) {
    if (::link(from.c_str(), to.c_str()) == 0) {
        return true;
    }
    const int error = errno;
    if (error == EPERM || error == EXDEV || error == EOPNOTSUPP || error == EMLINK) {
        return false;  // no second names here: the caller renames
    }
    fail("cannot link", from, error);
}

// Keeps only the nine permission bits. A regular file with mode 0100755 reads as 0755; the file
// type and the setuid, setgid and sticky bits are dropped.
std::uint32_t LocalFileSystem::permissions(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        fail("cannot read the mode of", path, errno);
    }
    return static_cast<std::uint32_t>(st.st_mode) & 0777u;
}

// The mode is masked the same way, so 04755 is applied as 0755.
void LocalFileSystem::setPermissions(const std::string& path, std::uint32_t mode) {
    if (::chmod(path.c_str(), static_cast<mode_t>(mode & 0777u)) != 0) {
        fail("cannot set the mode of", path, errno);
    }
}

// fsync on a directory descriptor makes changes to its entries, such as a rename into it, durable.
// errno is copied before close, which could overwrite it.
void LocalFileSystem::syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        fail("cannot open", folder, errno);
    }
    const int result = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    if (result != 0) {
        fail("cannot flush", folder, error);
    }
}

}  // namespace veltrakin::desktop_update
