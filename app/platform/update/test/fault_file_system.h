// The real file system with faults on demand, for tests: an operation on a
// path fails (the n-th time, or every time), a write is cut after a number
// of bytes, and files are locked the way Windows locks them: a running
// program file can be renamed (its lock moves with it) but neither deleted
// nor overwritten; a file held open can be neither renamed, deleted nor
// overwritten. A locked file, or every file once hard links are turned off,
// gets no second name (link gives false, as on Windows). A hook sees every
// changing operation before it runs, and any operation can be failed by its
// position among all the operations made.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/platform/update/linux/local_file_system.h"

namespace veltrakin::desktop_update::testing {

enum class FsOp {
    openWrite,
    write,
    flush,
    remove,
    removeAll,
    rename,
    link,
    createDirectories,
    setPermissions,
    syncFolder,
    openRead,
    list,
    close,
};

class FaultFileSystem : public LocalFileSystem {
  public:
    struct Fault {
        FsOp op;
        // Matches a path that ends with it ("" matches every path). For
        // rename, the source path.
        std::string pathSuffix;
        // Matching calls let through before the first failure.
        int skip = 0;
        // Failures before the fault is spent; -1: every time.
        int times = 1;
        // For write: the bytes of the file written before the cut.
        std::optional<std::size_t> cutAfterBytes;
        // The failure's text, as the file system words it ("... No space
        // left on device"); empty: one naming the injection and the path.
        std::string error;
    };

    void addFault(Fault fault) { faults_.push_back(std::move(fault)); }
    void clearFaults() { faults_.clear(); }
    void markRunning(const std::string& path) { running_.insert(path); }
    void holdOpen(const std::string& path) { held_.insert(path); }
    void releaseLocks() {
        running_.clear();
        held_.clear();
    }
    // Called before every changing operation (openWrite, write, remove,
    // removeAll, rename, link, createDirectories, setPermissions) with its
    // path (for rename and link, the source).
    void onChange(std::function<void(FsOp, const std::string&)> hook) { hook_ = std::move(hook); }
    // How many calls of the operation were made.
    int calls(FsOp op) const {
        auto it = calls_.find(op);
        return it == calls_.end() ? 0 : it->second;
    }
    // Every operation of the port that can fail (all of FsOp) counts, in the
    // order made, from 1; the one at `position` fails once with
    // FileSystemError. 0 turns it off. Setting it restarts the count.
    void failAtOperation(int position) {
        failAt_ = position;
        operations_ = 0;
        log_.clear();
    }
    int operations() const { return operations_; }
    // Every operation counted since, as "<operation> <path>".
    const std::vector<std::string>& operationLog() const { return log_; }
    // What the failed operation was, for a test's trace.
    const std::string& failedOperation() const { return failed_; }
    // As on a file system without hard links: link always gives false.
    void setHardLinks(bool on) { hardLinks_ = on; }

    std::vector<DirEntry> list(const std::string& folder) override;
    std::vector<std::string> listFilesRecursive(const std::string& folder) override;
    void createDirectories(const std::string& folder) override;
    std::unique_ptr<FileWriter> openWrite(const std::string& path) override;
    std::unique_ptr<FileReader> openRead(const std::string& path) override;
    void remove(const std::string& path) override;
    void removeAll(const std::string& path) override;
    void rename(const std::string& from, const std::string& to) override;
    bool link(const std::string& from, const std::string& to) override;
    void setPermissions(const std::string& path, std::uint32_t mode) override;
    void syncFolder(const std::string& folder) override;

    // Used by the writers it hands out.
    // Narrows `allowed` for a cut write, and gives the cut's error text.
    void beforeWrite(const std::string& path, std::size_t writtenSoFar, std::size_t& allowed,
                     std::string& cutError);
    void beforeFlush(const std::string& path);
    void beforeClose(const std::string& path);

  private:
    void check(FsOp op, const std::string& path);
    bool locked(const std::string& path) const;
    bool lockedBelow(const std::string& folder) const;

    std::vector<Fault> faults_;
    std::set<std::string> running_;
    std::set<std::string> held_;
    std::function<void(FsOp, const std::string&)> hook_;
    std::map<FsOp, int> calls_;
    int failAt_ = 0;
    int operations_ = 0;
    std::vector<std::string> log_;
    std::string failed_;
    bool hardLinks_ = true;
};

}  // namespace veltrakin::desktop_update::testing
