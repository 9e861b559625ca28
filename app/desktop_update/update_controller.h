// Runs self-update for the whole program run: checks the signed
// announcement at start and every 6 hours, drives download, staging and
// install, installs a staged build at start, on request or on exit,
// relaunches the program, and publishes one status the update shell shows.
// Every line it logs has the tag "update".
#pragma once

#include <QUrl>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/desktop_update/file_system.h"
#include "app/desktop_update/http_client.h"
#include "app/desktop_update/process_launcher.h"
#include "app/desktop_update/update_manifest.h"
#include "veltrakin/engine/async/change_notifier.h"
#include "veltrakin/engine/async/future.h"
#include "veltrakin/engine/async/scheduler.h"

namespace veltrakin::desktop_update {

enum class UpdateStatus { idle, required, requiredFailed, ready, failed, tempFolder };

const char* statusName(UpdateStatus status);
// "UpdateStatus." followed by the name.
std::string toString(UpdateStatus status);
// Prints the text form, for test failures.
void PrintTo(UpdateStatus status, std::ostream* out);

// What the controller works through.
struct UpdatePorts {
    std::shared_ptr<FileSystem> fileSystem;
    std::shared_ptr<HttpClient> client;
    std::shared_ptr<ProcessLauncher> launcher;
    // The host archive addresses must name, and the announcement address.
    UpdateHost host;
    QUrl manifestUrl;
};

class UpdateController : public engine::ChangeNotifier {
  public:
    UpdateController(std::string installDir, std::string publicKey, std::string stagingDir,
                     UpdatePorts ports, std::int64_t currentBuild);
    ~UpdateController() override;

    // True when a staged build was installed and the relaunch started.
    engine::Future<bool> applyPendingAtStartup();
    void startChecking();
    // Never fails.
    engine::Future<void> check();
    engine::Future<void> restartNow(std::vector<std::string> args = {});
    // Never fails; does not relaunch.
    engine::Future<void> applyOnExit();

    UpdateStatus status() const { return status_; }
    std::optional<std::int64_t> stagedBuild() const { return stagedBuild_; }
    bool busy() const { return busy_; }
    // True while an install runs, from its first change to the relaunch.
    bool installing() const { return installing_.has_value(); }
    std::int64_t currentBuild() const { return currentBuild_; }
    const std::string& installDir() const { return installDir_; }

    // Starts the program anew with the arguments and ends this process.
    std::function<engine::Future<void>(std::vector<std::string>)> relaunch;

  private:
    enum class InstallOutcome { skipped, installed, failed };

    engine::Future<void> runCheck();
    engine::Future<std::optional<UpdateManifest>> _fetchManifest();
    engine::Future<void> downloadAndStage(UpdateManifest manifest);
    engine::Future<bool> _install(std::int64_t build);
    // The one way to an install: while another runs, waits for it to end and
    // skips; after an install of this run succeeded, or once a rollback
    // failed, skips. A successful install relaunches with `relaunchArgs`
    // when given; only the relaunch's error propagates. When that relaunch
    // failed, a later call for the same build with `relaunchArgs` starts the
    // program in place again.
    engine::Future<InstallOutcome> installExclusive(
        std::int64_t build, std::optional<std::vector<std::string>> relaunchArgs);
    void _set(UpdateStatus status);
    // `failed`, for the build it names: a later check offers another build,
    // and one that demands this build blocks again.
    void setFailed(std::int64_t build);
    // The write test of the install folder; a folder that fails it is logged
    // with the reason.
    bool installFolderWritable();
    engine::Future<void> _relaunchFrom(std::string folder, std::vector<std::string> args);
    void armTimer();
    // At start: an earlier install's journal, then the record of a build
    // refused at an earlier start.
    void settleJournal();
    void settleRefusedBuild();
    // An announcement of another build than the refused one ends the refusal.
    void liftRefusalFor(const UpdateManifest& manifest);

    std::int64_t currentBuild_;
    std::string installDir_;
    std::string publicKey_;
    std::string stagingDir_;
    UpdatePorts ports_;
    UpdateStatus status_ = UpdateStatus::idle;
    std::optional<std::int64_t> stagedBuild_;
    bool busy_ = false;
    std::optional<engine::Scheduler::TimerId> checkTimer_;
    // A build whose program, once installed, reported a lower build than its
    // marker named; kept across starts by its record.
    std::optional<std::int64_t> refusedBuild_;
    // An earlier install that could not be rolled back: nothing is installed
    // over it.
    bool installBlocked_ = false;
    // Completed when the running install ends; none while none runs.
    std::optional<engine::Promise<void>> installing_;
    // The build an install of this run put in place.
    std::optional<std::int64_t> installedBuild_;
    // That build is in place but its program could not be started: the next
    // request that relaunches starts it again instead of installing.
    bool relaunchOwed_ = false;
    // The build the `failed` status stands for.
    std::optional<std::int64_t> failedBuild_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace veltrakin::desktop_update
