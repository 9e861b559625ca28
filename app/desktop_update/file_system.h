// The file operations self-update needs, behind a port: the real file system
// in production, a fault-injecting one in tests. Paths are absolute texts
// with the platform's separator. A failure of the file system itself raises
// FileSystemError; the installer treats those as the rules say and lets
// every other error through.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace veltrakin::desktop_update {

class FileSystemError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct DirEntry {
    std::string path;  // full path
    std::string name;  // last component
    bool isDirectory = false;
};

// A file open for writing (created or truncated).
class FileWriter {
  public:
    virtual ~FileWriter() = default;
    virtual void write(std::string_view bytes) = 0;
    // Waits until the data written so far is on disk.
    virtual void flushToDisk() = 0;
    // Closing twice does nothing.
    virtual void close() = 0;
};

// A file open for reading.
class FileReader {
  public:
    virtual ~FileReader() = default;
    // Up to `max` bytes; empty at the end.
    virtual std::string read(std::size_t max) = 0;
    // Up to `max` bytes into `out`; the count, 0 at the end. For long reads
    // into one buffer the caller keeps.
    virtual std::size_t readInto(char* out, std::size_t max);
    // The file's size, and moving to `offset` from its start: archives are
    // read where their directory points instead of whole.
    virtual std::uint64_t size() = 0;
    virtual void seek(std::uint64_t offset) = 0;
};

class FileSystem {
  public:
    virtual ~FileSystem() = default;

    virtual bool exists(const std::string& path) = 0;
    virtual bool isDirectory(const std::string& path) = 0;
    // Direct entries; the folder must exist.
    virtual std::vector<DirEntry> list(const std::string& folder) = 0;
    // Every file below the folder, recursively (folders are not listed).
    virtual std::vector<std::string> listFilesRecursive(const std::string& folder) = 0;
    // With any missing ancestors; an existing folder is fine.
    virtual void createDirectories(const std::string& folder) = 0;

    virtual std::unique_ptr<FileWriter> openWrite(const std::string& path) = 0;
    virtual std::unique_ptr<FileReader> openRead(const std::string& path) = 0;

    // Deletes one file.
    virtual void remove(const std::string& path) = 0;
    // Deletes a file or a folder with all its content; absent is fine.
    virtual void removeAll(const std::string& path) = 0;
    // Gives a file or folder a new name. What stands at `to` is replaced;
    // the installer never relies on that for a file it has not made itself.
    virtual void rename(const std::string& from, const std::string& to) = 0;
    // Gives the file `from` the second name `to` (nothing may stand there),
    // so both names show the same file. False, changing nothing, where the
    // file system has no such names (Windows, FAT); the caller then moves the
    // file by a rename instead.
    virtual bool link(const std::string& from, const std::string& to);

    // Unix permission bits (read, write, run for owner, group, others).
    virtual std::uint32_t permissions(const std::string& path) = 0;
    virtual void setPermissions(const std::string& path, std::uint32_t mode) = 0;
    // Puts the folder's own entries (new names, deletions) on disk.
    virtual void syncFolder(const std::string& folder) = 0;

    // Conveniences over the operations above.
    void writeFile(const std::string& path, std::string_view bytes);
    // Writes the bytes under replacementPath(path), puts them on disk and renames that
    // onto `path`, then puts the folder's entries on disk: a cut leaves the
    // old content or the new, never a torn file (at most the leftover).
    void replaceFile(const std::string& path, std::string_view bytes);
    std::string readFile(const std::string& path);
};

// Where FileSystem::replaceFile writes a file before renaming it onto `path`:
// what a cut replacement leaves behind.
std::string replacementPath(const std::string& path);

// The last component of a path.
std::string baseName(const std::string& path);
// Everything before the last separator ("" when there is none).
std::string parentOf(const std::string& path);
// The folder, the platform's separator and the relative path with every "/"
// turned into the separator.
std::string joinPath(const std::string& folder, const std::string& relative);

}  // namespace veltrakin::desktop_update
