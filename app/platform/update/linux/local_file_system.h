// The file system of this machine. Writes go through file descriptors so a
// flush reaches the disk (fsync), and so do folder entries (fsync of the
// folder).
#pragma once

#include "app/desktop_update/file_system.h"

namespace veltrakin::desktop_update {

class LocalFileSystem : public FileSystem {
  public:
    bool exists(const std::string& path) override;
    bool isDirectory(const std::string& path) override;
    std::vector<DirEntry> list(const std::string& folder) override;
    std::vector<std::string> listFilesRecursive(const std::string& folder) override;
    void createDirectories(const std::string& folder) override;
    std::unique_ptr<FileWriter> openWrite(const std::string& path) override;
    std::unique_ptr<FileReader> openRead(const std::string& path) override;
    void remove(const std::string& path) override;
    void removeAll(const std::string& path) override;
    void rename(const std::string& from, const std::string& to) override;
    bool link(const std::string& from, const std::string& to) override;
    std::uint32_t permissions(const std::string& path) override;
    void setPermissions(const std::string& path, std::uint32_t mode) override;
    void syncFolder(const std::string& folder) override;
};

}  // namespace veltrakin::desktop_update
