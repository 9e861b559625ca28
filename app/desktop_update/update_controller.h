// Runs self-update for the whole program run: checks the signed
// announcement at start and every 6 hours, drives download, staging and
// install, installs a staged build at start, on request or on exit,
// relaunches the program, and publishes one status the update shell shows.
// Every line it logs has the tag "update".
#pragma once

#include <QUrl>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/desktop_update/file_system.h"
#include "app/desktop_update/http_client.h"
#include "app/desktop_update/process_launcher.h"
#include "app/desktop_update/update_manifest.h"
#include "ve/async/change_notifier.h"
#include "ve/async/future.h"
#include "ve/async/scheduler.h"

namespace veltrakin::desktop_update {

enum class UpdateStatus { idle, required, requiredFailed, ready, failed, tempFolder };

const char* statusName(UpdateStatus status);
// "UpdateStatus." followed by the name.
std::string toString(UpdateStatus status);

// What the controller works through.
struct UpdatePorts {
    std::shared_ptr<FileSystem> fileSystem;
    std::shared_ptr<HttpClient> client;
    std::shared_ptr<ProcessLauncher> launcher;
    // The host archive addresses must name, and the announcement address.
    UpdateHost host;
    QUrl manifestUrl;
};

class UpdateController : public ve::ChangeNotifier {
  public:
    UpdateController(std::string installDir, std::string publicKey, std::string stagingDir,
                     UpdatePorts ports, std::int64_t currentBuild);
    ~UpdateController() override;

    // True when a staged build was installed and the relaunch started.
    ve::Future<bool> applyPendingAtStartup();
    void startChecking();
    // Never fails.
    ve::Future<void> check();
    ve::Future<void> restartNow(std::vector<std::string> args = {});
    // Never fails; does not relaunch.
    ve::Future<void> applyOnExit();

    UpdateStatus status() const { return status_; }
    std::optional<std::int64_t> stagedBuild() const { return stagedBuild_; }
    bool busy() const { return busy_; }
    std::int64_t currentBuild() const { return currentBuild_; }
    const std::string& installDir() const { return installDir_; }

    // Starts the program anew with the arguments and ends this process.
    std::function<ve::Future<void>(std::vector<std::string>)> relaunch;

  private:
    ve::Future<void> runCheck();
    ve::Future<std::optional<UpdateManifest>> _fetchManifest();
    ve::Future<void> downloadAndStage(UpdateManifest manifest);
    ve::Future<bool> _install(std::int64_t build);
    void _set(UpdateStatus status);
    ve::Future<void> _relaunchFrom(std::string folder, std::vector<std::string> args);
    void armTimer();
    void settleJournal();

    std::int64_t currentBuild_;
    std::string installDir_;
    std::string publicKey_;
    std::string stagingDir_;
    UpdatePorts ports_;
    UpdateStatus status_ = UpdateStatus::idle;
    std::optional<std::int64_t> stagedBuild_;
    bool busy_ = false;
    std::optional<ve::Scheduler::TimerId> checkTimer_;
    // A build whose install reported a lower build than its marker named.
    std::optional<std::int64_t> refusedBuild_;
    // An earlier install that could not be rolled back: nothing is installed
    // over it.
    bool installBlocked_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace veltrakin::desktop_update
