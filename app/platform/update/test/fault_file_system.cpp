/*
 * A test file system over the real local one that counts and logs each checked operation and can
 * throw injected FileSystemErrors. Faults fire either at the Nth checked operation overall or on
 * operations matching a listed fault by kind and path suffix. Writers it opens route each write,
 * flush and close through it first, so a write can be cut after a byte count. It refuses to write,
 * delete or rename over paths marked running or held, and can report hard links as unavailable. A
 * hook, when set, sees folder creation, opening for writing, writes, deletes, renames, links and
 * mode changes before they are checked.
 */
#include "app/platform/update/test/fault_file_system.h"

#include "app/desktop_update/update_constants.h"

namespace veltrakin::desktop_update::testing {
namespace {

// Compares the last suffix.size() characters, so "a/b.tmp" ends with ".tmp".
bool endsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Counts the bytes written through it, so cut faults apply to the position in the file rather than
// to a single call.
class FaultWriter : public FileWriter {
  public:
    FaultWriter(FaultFileSystem& fs, std::string path, std::unique_ptr<FileWriter> inner)
        : fs_(fs), path_(std::move(path)), inner_(std::move(inner)) {}
    // A cut writes the allowed prefix to the real file before throwing, leaving a partial file.
    // With 10 bytes written, a cut at 16 and 12 more bytes asked, 6 reach the file and written_
    // becomes 16.
    void write(std::string_view bytes) override {
        std::size_t allowed = bytes.size();
        std::string cutError;
        fs_.beforeWrite(path_, written_, allowed, cutError);
        if (allowed < bytes.size()) {
            inner_->write(bytes.substr(0, allowed));
            written_ += allowed;
            throw FileSystemError(cutError.empty() ? "injected: write cut " + path_ : cutError);
        }
        inner_->write(bytes);
        written_ += bytes.size();
    }
    void flushToDisk() override {
        fs_.beforeFlush(path_);
        inner_->flushToDisk();
    }
    // The close check runs only on the first close, so a repeated close is not counted again. If
    // that check throws, the inner close is skipped and the descriptor is left to the inner
    // writer's destructor.
    void close() override {
        if (!closed_) {
            closed_ = true;
            fs_.beforeClose(path_);
        }
        inner_->close();
    }

  private:
    FaultFileSystem& fs_;
    std::string path_;
    std::unique_ptr<FileWriter> inner_;
    std::size_t written_ = 0;
    bool closed_ = false;
};

// Names used in the log and in injected messages. "?" is returned only for values outside the
// enum.
const char* opName(FsOp op) {
    switch (op) {
        case FsOp::openWrite:
            return "openWrite";
        case FsOp::write:
            return "write";
        case FsOp::flush:
            return "flush";
        case FsOp::remove:
            return "remove";
        case FsOp::removeAll:
            return "removeAll";
        case FsOp::rename:
            return "rename";
        case FsOp::link:
            return "link";
        case FsOp::createDirectories:
            return "createDirectories";
        case FsOp::setPermissions:
            return "setPermissions";
        case FsOp::syncFolder:
            return "syncFolder";
        case FsOp::openRead:
            return "openRead";
        case FsOp::list:
            return "list";
        case FsOp::close:
            return "close";
    }
    return "?";
}

}  // namespace

// Every checked call is counted and logged, even one that then fails. The overall counter only
// grows, so failAt_ fires once: with failAt_ 3, the third checked operation throws and is recorded
// in failed_. Otherwise, the first listed fault that matches throws. skip lets its first matches
// pass, times counts down to 0 and then disables the fault, and a negative times never runs out.
// Cut faults are left to beforeWrite.
void FaultFileSystem::check(FsOp op, const std::string& path) {
    ++calls_[op];
    log_.push_back(std::string(opName(op)) + " " + path);
    if (++operations_ == failAt_) {
        failed_ = log_.back();
        throw FileSystemError("injected failure at operation " + std::to_string(failAt_) + ": " +
                              failed_);
    }
    for (Fault& fault : faults_) {
        if (fault.op != op || fault.times == 0 || fault.cutAfterBytes ||
            !endsWith(path, fault.pathSuffix)) {
            continue;
        }
        if (fault.skip > 0) {
            --fault.skip;
            continue;
        }
        if (fault.times > 0) {
            --fault.times;
        }
        throw FileSystemError(fault.error.empty() ? "injected failure on " + path : fault.error);
    }
}

// Both sets hold exact paths, so only that path itself is locked.
bool FaultFileSystem::locked(const std::string& path) const {
    return running_.count(path) > 0 || held_.count(path) > 0;
}

// For folder "a", the path "a" and paths beginning with "a" plus kSeparator match, but "ab" does
// not.
bool FaultFileSystem::lockedBelow(const std::string& folder) const {
    for (const auto* set : {&running_, &held_}) {
        for (const std::string& path : *set) {
            if (path == folder || path.rfind(folder + kSeparator, 0) == 0) {
                return true;
            }
        }
    }
    return false;
}

// Both list calls check as FsOp::list, so one fault covers either kind of listing.
std::vector<DirEntry> FaultFileSystem::list(const std::string& folder) {
    check(FsOp::list, folder);
    return LocalFileSystem::list(folder);
}

std::vector<std::string> FaultFileSystem::listFilesRecursive(const std::string& folder) {
    check(FsOp::list, folder);
    return LocalFileSystem::listFilesRecursive(folder);
}

void FaultFileSystem::createDirectories(const std::string& folder) {
    if (hook_) {
        hook_(FsOp::createDirectories, folder);
    }
    check(FsOp::createDirectories, folder);
    LocalFileSystem::createDirectories(folder);
}

// The hook runs before the check, so it also sees calls that will then fail. The lock test comes
// after the check, so a refused open is still counted and logged.
std::unique_ptr<FileWriter> FaultFileSystem::openWrite(const std::string& path) {
    if (hook_) {
        hook_(FsOp::openWrite, path);
    }
    check(FsOp::openWrite, path);
    if (locked(path)) {
        throw FileSystemError("locked: " + path);
    }
    return std::make_unique<FaultWriter>(*this, path, LocalFileSystem::openWrite(path));
}

std::unique_ptr<FileReader> FaultFileSystem::openRead(const std::string& path) {
    check(FsOp::openRead, path);
    return LocalFileSystem::openRead(path);
}

// The write check counts every write call; then the first cut fault whose limit this write would
// pass shrinks allowed. With cutAfterBytes 100, 80 already written and 50 asked, allowed becomes
// 20; a file already past the limit gets 0. A write that ends exactly at the limit is not cut.
void FaultFileSystem::beforeWrite(const std::string& path, std::size_t writtenSoFar,
                                  std::size_t& allowed, std::string& cutError) {
    if (hook_) {
        hook_(FsOp::write, path);
    }
    check(FsOp::write, path);
    for (Fault& fault : faults_) {
        if (fault.op != FsOp::write || !fault.cutAfterBytes || fault.times == 0 ||
            !endsWith(path, fault.pathSuffix)) {
            continue;
        }
        if (writtenSoFar + allowed > *fault.cutAfterBytes) {
            if (fault.skip > 0) {
                --fault.skip;
                continue;
            }
            if (fault.times > 0) {
                --fault.times;
            }
            allowed = *fault.cutAfterBytes > writtenSoFar ? *fault.cutAfterBytes - writtenSoFar : 0;
            cutError = fault.error;
            return;
        }
    }
}

void FaultFileSystem::beforeFlush(const std::string& path) {
    check(FsOp::flush, path);
}

void FaultFileSystem::beforeClose(const std::string& path) {
    check(FsOp::close, path);
}

void FaultFileSystem::remove(const std::string& path) {
    if (hook_) {
        hook_(FsOp::remove, path);
    }
    check(FsOp::remove, path);
    if (locked(path)) {
        throw FileSystemError("locked: " + path);
    }
    LocalFileSystem::remove(path);
}

void FaultFileSystem::removeAll(const std::string& path) {
    if (hook_) {
        hook_(FsOp::removeAll, path);
    }
    check(FsOp::removeAll, path);
    if (lockedBelow(path)) {
        throw FileSystemError("locked: " + path);
    }
    LocalFileSystem::removeAll(path);
}

// A held source or any lock on the target blocks the rename. A running source may be renamed, and
// its running mark moves to the new name. The hook and the check receive only the source path.
void FaultFileSystem::rename(const std::string& from, const std::string& to) {
    if (hook_) {
        hook_(FsOp::rename, from);
    }
    check(FsOp::rename, from);
    if (held_.count(from) > 0 || locked(to)) {
        throw FileSystemError("locked: " + from);
    }
    LocalFileSystem::rename(from, to);
    if (running_.erase(from) > 0) {
        running_.insert(to);
    }
}

// Reports that hard links are unavailable, without touching the disk, when hardLinks_ is off or
// either name is locked, so the caller takes its fallback. Real link errors still come from the
// base class.
bool FaultFileSystem::link(const std::string& from, const std::string& to) {
    if (hook_) {
        hook_(FsOp::link, from);
    }
    check(FsOp::link, from);
    if (!hardLinks_ || locked(from) || locked(to)) {
        return false;
    }
    return LocalFileSystem::link(from, to);
}

void FaultFileSystem::setPermissions(const std::string& path, std::uint32_t mode) {
    if (hook_) {
        hook_(FsOp::setPermissions, path);
    }
    check(FsOp::setPermissions, path);
    LocalFileSystem::setPermissions(path, mode);
}

// Like list and openRead, this has no hook call, only the check.
void FaultFileSystem::syncFolder(const std::string& folder) {
    check(FsOp::syncFolder, folder);
    LocalFileSystem::syncFolder(folder);
}

}  // namespace veltrakin::desktop_update::testing
