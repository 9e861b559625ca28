// The file operations behind self-update: the write test, the newest staged
// build, the verified download, staging with every entry path tested, the
// journalled install with rollback, and the clean-up of leftovers. The
// installer holds no state; the controller decides when each runs.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/desktop_update/file_system.h"
#include "app/desktop_update/http_client.h"
#include "app/desktop_update/update_constants.h"
#include "app/desktop_update/update_errors.h"
#include "app/desktop_update/update_manifest.h"
#include "veltrakin/engine/async/future.h"

namespace veltrakin::desktop_update {

// Lets the caller stop a download: the request is aborted and the download
// ends with its clean-up (the file deleted).
class DownloadCancel {
  public:
    void cancel();
    bool cancelled() const { return cancelled_; }
    void bind(std::shared_ptr<HttpResponse> response);

  private:
    bool cancelled_ = false;
    std::weak_ptr<HttpResponse> response_;
};

// Why a file cannot be written and deleted in the folder (the file
// system's words, with the system's reason), or none when it can.
std::optional<std::string> writeTestFailure(FileSystem& fs, const std::string& folder);
bool canWrite(FileSystem& fs, const std::string& folder);

std::optional<std::int64_t> readyBuild(FileSystem& fs, const std::string& stagingDir);

// Completes when `target` holds exactly the announced archive. Fails with
// UpdateException ("http_<status>", "too_big", "checksum") or the error of
// the network or the file system; no partial file is left behind.
engine::Future<void> downloadVerified(FileSystem& fs, HttpClient& client, UpdateManifest manifest,
                                      std::string target,
                                      std::shared_ptr<DownloadCancel> cancel = nullptr);

// Unpacks the archive into "<stagingDir>/<build>" and marks it verified;
// completes with that folder. Fails with "unsafe_path", "build_mismatch",
// "no_exe", "too_big" (the entries declare or unpack to more than
// `maxUnpacked` bytes together) or the error of the archive or the file
// system, leaving no build folder behind.
engine::Future<std::string> stageZip(FileSystem& fs, std::string archive, std::int64_t build,
                                     std::string stagingDir,
                                     std::uint64_t maxUnpacked = kMaxUnpackedBytes);

// The codes applyStaged fails with (UpdateException::code()).
// The install failed and the install folder is back as it was.
inline constexpr const char* kApplyFailed = "apply_failed";
// The install failed and so did its rollback: the folder may hold a mix of
// old and new files, the unfinished journal stays for the next start to roll
// back. No further install may run over it in this process.
inline constexpr const char* kRollbackFailed = "rollback_failed";
// Another applyStaged of this process is still running; this call touched
// nothing. Installs never queue: the caller tries again once the first ended.
inline constexpr const char* kInstallBusy = "install_busy";

// Installs every staged file into the install folder under a journal, so
// that at every instant each file is a whole old or a whole new copy with
// its mode, and the program file a whole runnable one. On success the old
// files stay aside until cleanupOld, the staged build loses its ".verified"
// mark (readyBuild no longer offers it) and the journal stays, marked done,
// until the next start has compared its build with the one it runs. Fails
// with kApplyFailed after rolling back, kRollbackFailed when the rollback did
// not complete, or kInstallBusy while another install of the process runs
// (only one runs at a time in the whole process). The first two carry the
// error that stopped the install as their cause.
engine::Future<void> applyStaged(FileSystem& fs, std::string stagedDir, std::string installDir);

// Rolls back an unfinished install left by an earlier process. True when no
// unfinished journal is left (there was none, or the rollback completed).
bool recoverUnfinishedInstall(FileSystem& fs, const std::string& installDir);

void cleanupOld(FileSystem& fs, const std::string& installDir);

void discardStaging(FileSystem& fs, const std::string& stagingDir,
                    std::optional<std::int64_t> keep = std::nullopt);

// The safe relative path of an archive entry; raises "unsafe_path".
std::string _safeRelative(const std::string& entryName);

// The aside name for a target: "<target>.veltrakin-old", then
// "<target>.N.veltrakin-old"; an existing file there is deleted, and one
// that cannot be deleted moves on to the next number.
std::string _freeOldName(FileSystem& fs, const std::string& target);

// The mode a staged file gets: the entry's read, write and run bits (or
// rw-r--r-- without them); the program file at the root is always runnable.
std::uint32_t stagedMode(const std::string& relative, std::optional<std::uint32_t> entryMode);

}  // namespace veltrakin::desktop_update
