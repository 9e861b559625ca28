/*
 * Implements the update controller's state machine over its file system, HTTP client and launcher
 * ports. At start, applyPendingAtStartup settles an earlier install's journal and refusal record,
 * then installs a staged newer build; startChecking then runs check at once and again on a
 * repeating timer. A check fetches and verifies the announcement, weighs its need against the
 * current build, downloads and stages the archive, and either marks it ready or, when required,
 * installs it. Every install goes through installExclusive, which lets one run at a time through
 * the installing_ promise and relaunches on success. Each status change is logged and sent to
 * listeners.
 */
#include "app/desktop_update/update_controller.h"

#include <QString>
#include <ostream>

#include "app/desktop_update/install_journal.h"
#include "app/desktop_update/refused_build.h"
#include "app/desktop_update/update_constants.h"
#include "app/desktop_update/update_errors.h"
#include "app/desktop_update/update_installer.h"
#include "app/diagnostics/diag_log.h"

namespace veltrakin::desktop_update {
namespace {

void log(const std::string& message) {
    app::DiagLog::log(kLogTag, message);
}

// The work's outcome, or TimeoutException when the limit passes first. The
// work itself runs on; `onLimit` may stop it.
template <typename T>
engine::Future<T> withinLimit(engine::Future<T> work, engine::Scheduler::Duration limit,
                              std::function<void()> onLimit = {}) {
    // The promise is completed by whichever comes first: the timer sets a TimeoutException, or the
    // work passes on its result. The isCompleted checks keep the later one from completing it a
    // second time.
    engine::Promise<T> promise;
    auto& scheduler = engine::Scheduler::current();
    const auto timer = scheduler.startTimer(limit, [promise, onLimit] {
        if (promise.isCompleted()) {
            return;
        }
        if (onLimit) {
            onLimit();
        }
        promise.setException(TimeoutException("time limit passed"));
    });
    // Cancelling the timer when the work ends keeps a finished call from leaving a timer pending
    // for the rest of the limit.
    work.onComplete([promise, timer](const engine::Result<T>& result) {
        engine::Scheduler::current().cancelTimer(timer);
        if (!promise.isCompleted()) {
            promise.complete(result);
        }
    });
    return promise.future();
}

using Reply = std::pair<int, std::optional<std::string>>;

// The status, and the body of a 200 reply; a body longer than the cap is not
// read further (the transfer is stopped) and reads as none.
engine::Future<Reply> readReply(std::shared_ptr<HttpResponse> response) {
    // A status other than 200 returns at once with an empty body, and none of the transfer's
    // content is read.
    const int status = co_await response->status();
    if (status != 200) {
        co_return Reply(status, std::string());
    }
    std::string body;
    for (;;) {
        std::optional<std::string> chunk = co_await response->nextChunk();
        if (!chunk) {
            co_return Reply(status, std::move(body));
        }
        // Written as a subtraction so it cannot overflow: the body never exceeds the cap, so the
        // difference is what still fits. With the cap at 65536 and 65000 bytes read, a chunk of
        // 1000 exceeds 536, so the transfer is aborted and the body reads as none.
        if (chunk->size() > kMaxAnnouncementBytes - body.size()) {
            response->abort();
            co_return Reply(status, std::nullopt);
        }
        body += *chunk;
    }
}

// Validates by a round trip through QString: an invalid sequence is replaced when decoded, so the
// re-encoded bytes differ from the input. The original bytes are returned unchanged.
std::string decodeUtf8(const std::string& bytes) {
    const QByteArray raw = QByteArray::fromStdString(bytes);
    QString text = QString::fromUtf8(raw);
    if (text.toUtf8() != raw) {
        throw FormatException("malformed UTF-8");
    }
    return bytes;
}

}  // namespace

const char* statusName(UpdateStatus status) {
    switch (status) {
        case UpdateStatus::idle:
            return "idle";
        case UpdateStatus::required:
            return "required";
        case UpdateStatus::requiredFailed:
            return "requiredFailed";
        case UpdateStatus::ready:
            return "ready";
        case UpdateStatus::failed:
            return "failed";
        case UpdateStatus::tempFolder:
            return "tempFolder";
    }
    // Reached only for a value outside the enumerators, such as one cast from an integer.
    return "idle";
}

std::string toString(UpdateStatus status) {
    return std::string("UpdateStatus.") + statusName(status);
}

void PrintTo(UpdateStatus status, std::ostream* out) {
    *out << toString(status);
}

UpdateController::UpdateController(std::string installDir, std::string publicKey,
                                   std::string stagingDir, UpdatePorts ports,
                                   std::int64_t currentBuild)
    : currentBuild_(currentBuild),
      installDir_(std::move(installDir)),
      publicKey_(std::move(publicKey)),
      stagingDir_(std::move(stagingDir)),
      ports_(std::move(ports)) {
    // The default relaunch starts the program from the install folder. It captures this, and as a
    // public member it can be replaced.
    relaunch = [this](std::vector<std::string> args) {
        return _relaunchFrom(installDir_, std::move(args));
    };
}

// The check timer is cancelled so that its callback, which captures this, does not run after
// destruction.
UpdateController::~UpdateController() {
    *alive_ = false;
    if (checkTimer_) {
        engine::Scheduler::current().cancelTimer(*checkTimer_);
    }
}

void UpdateController::_set(UpdateStatus status) {
    // Setting the current status again neither logs nor notifies listeners.
    if (status == status_) {
        return;
    }
    status_ = status;
    log(std::string("status -> ") + statusName(status));
    notifyListeners();
}

// failedBuild_ is set before the status, so listeners notified by _set already see the build.
void UpdateController::setFailed(std::int64_t build) {
    failedBuild_ = build;
    _set(UpdateStatus::failed);
}

bool UpdateController::installFolderWritable() {
    const std::optional<std::string> failure = writeTestFailure(*ports_.fileSystem, installDir_);
    if (failure) {
        log("the install folder cannot be written: " + *failure);
    }
    return !failure;
}

// The cases run in order. A torn journal is removed first, and no journal means nothing to do. An
// unreadable journal, or an unfinished one whose rollback fails, blocks all installs. An
// unfinished one that is rolled back is logged. A finished one is deleted, and its build is
// refused when the program reports an older build.
void UpdateController::settleJournal() {
    FileSystem& fs = *ports_.fileSystem;
    removeTornJournal(fs, installDir_);
    const JournalState state = readJournal(fs, installDir_);
    if (state.kind == JournalState::absent) {
        return;
    }
    if (state.kind == JournalState::unreadable ||
        (!state.journal.done && !rollBackInstall(fs, installDir_, state.journal))) {
        installBlocked_ = true;
        log("an earlier install could not be rolled back; nothing is installed over it");
        return;
    }
    if (!state.journal.done) {
        log("rolled back the unfinished install of build " + std::to_string(state.journal.build));
        return;
    }
    // Example: for a finished journal of build 42, a program reporting 42 or 43 just deletes it,
    // while one reporting 41 refuses 42.
    if (currentBuild_ >= state.journal.build) {
        deleteJournal(fs, installDir_);
        return;
    }
    // The installed archive's marker named a build its program does not
    // report. The refusal is on disk before the journal goes.
    log("build " + std::to_string(state.journal.build) + " installed but reports build " +
        std::to_string(currentBuild_));
    // Staging is emptied and the refusal written before the journal is deleted. A stop between
    // these steps leaves the journal, which repeats this work at the next start.
    refusedBuild_ = state.journal.build;
    discardStaging(fs, stagingDir_);
    writeRefusedBuild(fs, installDir_, state.journal.build);
    deleteJournal(fs, installDir_);
}

void UpdateController::settleRefusedBuild() {
    FileSystem& fs = *ports_.fileSystem;
    const RefusedBuild record = readRefusedBuild(fs, installDir_);
    if (record.kind == RefusedBuild::absent) {
        return;
    }
    // An unreadable record, or one naming a build no newer than the current one, is deleted; only
    // a newer build stays refused.
    if (record.kind == RefusedBuild::unreadable) {
        log("deleted an unreadable record of a refused build");
    } else if (record.build > currentBuild_) {
        refusedBuild_ = record.build;
        return;
    }
    // Unreadable, or the program runs the build or a newer one now.
    deleteRefusedBuild(fs, installDir_);
}

void UpdateController::liftRefusalFor(const UpdateManifest& manifest) {
    // Nothing changes without a refusal, or when the announcement still names the refused build.
    if (!refusedBuild_ || manifest.build() == *refusedBuild_) {
        return;
    }
    log("the announcement names build " + std::to_string(manifest.build()) + ": build " +
        std::to_string(*refusedBuild_) + " is no longer refused");
    // The refusal is lifted in memory first, so a failure to delete its record only affects later
    // starts.
    refusedBuild_.reset();
    try {
        deleteRefusedBuild(*ports_.fileSystem, installDir_);
    } catch (const FileSystemError& error) {
        // A later start refuses it again until an announcement lifts it.
        log(std::string("could not delete the record of the refused build: ") + error.what());
    }
}

engine::Future<bool> UpdateController::applyPendingAtStartup() {
    // Run from an archive viewer's temporary folder, nothing is settled or installed, and the
    // tempFolder status makes every later check return at once.
    if (looksLikeTempFolder(installDir_)) {
        log("running from a temporary archive folder");
        _set(UpdateStatus::tempFolder);
        co_return false;
    }
    FileSystem& fs = *ports_.fileSystem;
    std::optional<std::int64_t> pending;
    try {
        // settleRefusedBuild runs only when the journal did not just refuse a build, which has
        // already written its record.
        settleJournal();
        if (!refusedBuild_) {
            settleRefusedBuild();
        }
        if (!installBlocked_) {
            // Leftover aside files are cleaned up only when no failed rollback may still need
            // them.
            cleanupOld(fs, installDir_);
        }
        const auto ready = readyBuild(fs, stagingDir_);
        // This compares optionals: with no refusal, refusedBuild_ is empty and any ready build
        // differs from it. Example: with current 10, ready 12 and refused 12, newer is false.
        const bool newer = ready && *ready > currentBuild_ && ready != refusedBuild_;
        if (newer && !installBlocked_ && installFolderWritable()) {
            pending = ready;
        } else if (!installBlocked_) {
            // A verified newer build stays for a start that can install it
            // (or for the check, which then need not fetch it again).
            discardStaging(fs, stagingDir_, newer ? ready : std::nullopt);
        }
    } catch (...) {
        // Any error while settling or reading staging ends this step without an install, and the
        // program runs on.
        co_return false;
    }
    if (!pending) {
        co_return false;
    }
    InstallOutcome outcome = InstallOutcome::skipped;
    std::exception_ptr relaunchFailure;
    try {
        // An empty vector, not none, is passed, so a successful install relaunches the program
        // with no arguments.
        engine::Future<InstallOutcome> run = installExclusive(*pending, std::vector<std::string>{});
        outcome = co_await run;
    } catch (...) {
        // Only an error escaping installExclusive lands here, such as the relaunch's; install
        // failures arrive as an outcome.
        relaunchFailure = std::current_exception();
    }
    if (relaunchFailure) {
        // The start goes on with the running program.
        log("relaunch failed: " + errorText(relaunchFailure));
        co_return false;
    }
    if (outcome == InstallOutcome::failed) {
        // Marking this build failed lets a later check of the same optional build skip it instead
        // of retrying.
        stagedBuild_ = pending;
        setFailed(*pending);
    }
    co_return outcome == InstallOutcome::installed;
}

void UpdateController::startChecking() {
    // The first check runs at once, and the timer is restarted so that repeated calls leave a
    // single timer.
    check().ignore();
    if (checkTimer_) {
        engine::Scheduler::current().cancelTimer(*checkTimer_);
        checkTimer_.reset();
    }
    armTimer();
}

void UpdateController::armTimer() {
    // The callback holds a weak pointer to alive_, which expires when the controller's members are
    // destroyed. It re-arms itself before checking, so checks repeat every 21600 seconds.
    std::weak_ptr<bool> alive = alive_;
    checkTimer_ = engine::Scheduler::current().startTimer(
        std::chrono::duration_cast<engine::Scheduler::Duration>(kCheckInterval), [this, alive] {
            if (alive.expired()) {
                return;
            }
            armTimer();
            check().ignore();
        });
}

engine::Future<void> UpdateController::check() {
    // `failed` is checked on: a build that cannot be installed here leaves
    // the next announced build to be offered, and a required one to block.
    if (busy_ || status_ == UpdateStatus::ready || status_ == UpdateStatus::tempFolder) {
        // A check while one runs, after a build is ready, or in a temporary folder returns a
        // finished future and does nothing.
        return engine::makeReadyFuture();
    }
    // busy_ is cleared only at the end of runCheck, which catches the errors of its steps, so no
    // second check overlaps it.
    busy_ = true;
    return runCheck();
}

engine::Future<void> UpdateController::runCheck() {
    FileSystem& fs = *ports_.fileSystem;
    std::exception_ptr failure;
    try {
        const std::optional<UpdateManifest> manifest = co_await _fetchManifest();
        if (!manifest) {
            log("check: no valid announcement");
        } else {
            const UpdateNeed need = needFor(*manifest, currentBuild_);
            log("check: online=" + std::to_string(manifest->build()) +
                " min=" + std::to_string(manifest->minBuild()) +
                " current=" + std::to_string(currentBuild_) + " -> " + needName(need));
            liftRefusalFor(*manifest);
            // A required status from an earlier check falls back to idle once the announcement no
            // longer requires an update; the rest then decides anew.
            if (need != UpdateNeed::required &&
                (status_ == UpdateStatus::required || status_ == UpdateStatus::requiredFailed)) {
                _set(UpdateStatus::idle);
            }
            // An optional build that already failed here is not retried on every check, while a
            // required build or a different one is.
            const bool knownFailure = need == UpdateNeed::optional &&
                                      status_ == UpdateStatus::failed &&
                                      failedBuild_ == manifest->build();
            if (need != UpdateNeed::none && !knownFailure) {
                const bool required = need == UpdateNeed::required;
                if (required) {
                    _set(UpdateStatus::required);
                }
                // A blocked install, the refused build or a folder that cannot be written fails
                // without a download: required becomes requiredFailed, and optional becomes failed
                // for that build.
                if (installBlocked_ || manifest->build() == refusedBuild_ ||
                    !installFolderWritable()) {
                    if (required) {
                        _set(UpdateStatus::requiredFailed);
                    } else {
                        setFailed(manifest->build());
                    }
                } else {
                    // A build installed in this run whose program could not
                    // be started is not fetched again.
                    if (installedBuild_ != manifest->build() &&
                        readyBuild(fs, stagingDir_) != manifest->build()) {
                        engine::Future<void> staging = downloadAndStage(*manifest);
                        co_await staging;
                    }
                    // stagedBuild_ names the build that restartNow and applyOnExit install.
                    stagedBuild_ = manifest->build();
                    if (!required) {
                        _set(UpdateStatus::ready);
                    } else {
                        // A required build is installed and relaunched at once with no arguments;
                        // a skipped or failed install leaves requiredFailed.
                        engine::Future<InstallOutcome> run =
                            installExclusive(manifest->build(), std::vector<std::string>{});
                        if (co_await run != InstallOutcome::installed) {
                            _set(UpdateStatus::requiredFailed);
                        }
                    }
                }
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // Errors from fetch, download, staging or relaunch end up here. A required status turns into
    // requiredFailed, and any other status stays.
    if (failure) {
        log("check failed: " + errorText(failure));
        if (status_ == UpdateStatus::required) {
            _set(UpdateStatus::requiredFailed);
        }
    }
    busy_ = false;
}

engine::Future<std::optional<UpdateManifest>> UpdateController::_fetchManifest() {
    std::exception_ptr failure;
    int status = 0;
    std::optional<std::string> body;
    // The request is made outside the try so that the failure path can still abort it.
    auto response = ports_.client->get(ports_.manifestUrl);
    try {
        // Built outside the co_await: g++ 12 destroys a lambda temporary of
        // an awaited expression twice.
        std::function<void()> stop = [response] { response->abort(); };
        engine::Future<Reply> limited = withinLimit(
            readReply(response),
            std::chrono::duration_cast<engine::Scheduler::Duration>(kAnnouncementLimit), stop);
        Reply answer = co_await limited;
        status = answer.first;
        if (answer.second) {
            // A malformed body throws here and takes the same failure path as an unreachable
            // announcement.
            body = decodeUtf8(*answer.second);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // The transfer is aborted again here because a thrown error may leave it open; after a
        // timeout, the limit's stop has already aborted it.
        response->abort();
        log("announcement unreachable: " + errorTypeName(failure));
        co_return std::nullopt;
    }
    if (status != 200) {
        log("announcement http " + std::to_string(status));
        co_return std::nullopt;
    }
    if (!body) {
        // Far longer than any announcement: none.
        co_return std::nullopt;
    }
    // Yields none for an announcement that fails the check against publicKey_ and the host.
    std::optional<UpdateManifest> manifest =
        co_await parseSignedManifest(std::move(*body), publicKey_, ports_.host);
    co_return manifest;
}

engine::Future<void> UpdateController::downloadAndStage(UpdateManifest manifest) {
    FileSystem& fs = *ports_.fileSystem;
    // The archive sits in the staging folder as the build number plus ".zip"; _install later reads
    // the unpacked folder named by the build number alone.
    const std::string archive = joinPath(stagingDir_, std::to_string(manifest.build()) + ".zip");
    auto cancel = std::make_shared<DownloadCancel>();
    auto timedOut = std::make_shared<bool>(false);
    auto download = downloadVerified(fs, *ports_.client, manifest, archive, cancel);
    // The limit stops the download (request aborted, file deleted) before the
    // check goes on, so a retry never meets a download still writing.
    const auto timer = engine::Scheduler::current().startTimer(
        std::chrono::duration_cast<engine::Scheduler::Duration>(kDownloadLimit),
        [cancel, timedOut] {
            *timedOut = true;
            cancel->cancel();
        });
    std::exception_ptr failure;
    try {
        co_await download;
    } catch (...) {
        failure = std::current_exception();
    }
    // The timer is cancelled on both paths. timedOut tells a cancellation by the limit apart from
    // any other error, which is rethrown unchanged.
    engine::Scheduler::current().cancelTimer(timer);
    if (failure) {
        if (*timedOut) {
            throw TimeoutException("the download took longer than 1200 seconds");
        }
        std::rethrow_exception(failure);
    }
    std::exception_ptr rejected;
    try {
        co_await stageZip(fs, archive, manifest.build(), stagingDir_);
    } catch (...) {
        rejected = std::current_exception();
    }
    if (rejected) {
        // The archive goes with the rejection: the staging folder is left as
        // the check found it.
        try {
            fs.remove(archive);
        } catch (const FileSystemError& error) {
            log(std::string("could not delete the rejected archive: ") + error.what());
        }
        std::rethrow_exception(rejected);
    }
    // Staging keeps this build, and the archive is removed because it is no longer needed once
    // unpacked.
    discardStaging(fs, stagingDir_, manifest.build());
    if (fs.exists(archive)) {
        fs.remove(archive);
    }
}

engine::Future<bool> UpdateController::_install(std::int64_t build) {
    std::exception_ptr failure;
    bool rollbackFailed = false;
    std::string cause;
    try {
        // applyStaged puts the build's unpacked folder over the install folder. An UpdateException
        // carries a code and a cause, which are read here before the exception is stored.
        co_await applyStaged(*ports_.fileSystem, joinPath(stagingDir_, std::to_string(build)),
                             installDir_);
    } catch (const UpdateException& e) {
        rollbackFailed = e.code() == kRollbackFailed;
        cause = e.cause();
        failure = std::current_exception();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        log("install of build " + std::to_string(build) + " failed: " + errorText(failure));
        if (!cause.empty()) {
            log("the install of build " + std::to_string(build) + " stopped on: " + cause);
        }
        // The unfinished journal left by a failed rollback holds the only
        // record of where the old files went, and a new install would reuse
        // their aside names.
        if (rollbackFailed) {
            installBlocked_ = true;
            log("the install of build " + std::to_string(build) +
                " could not be rolled back; nothing more is installed in this run");
        }
        // Failure is reported as false, never thrown, so installExclusive counts it as a failed
        // outcome.
        co_return false;
    }
    log("installed build " + std::to_string(build));
    co_return true;
}

engine::Future<UpdateController::InstallOutcome> UpdateController::installExclusive(
    std::int64_t build, std::optional<std::vector<std::string>> relaunchArgs) {
    // While another install runs, this call only waits for it and then skips, whatever build it
    // asked for.
    if (installing_) {
        engine::Future<void> running = installing_->future();
        co_await running;
        co_return InstallOutcome::skipped;
    }
    // Example: if build 15 was installed in this run and its relaunch threw, relaunchOwed_ is set.
    // A restart for 15 with arguments then relaunches without installing, while a call for 16 or
    // one without arguments skips.
    const bool startAgain = installedBuild_ == build && relaunchOwed_ && relaunchArgs;
    if ((installedBuild_ && !startAgain) || installBlocked_) {
        co_return InstallOutcome::skipped;
    }
    // The promise is set before listeners are notified, so installing() is already true for them.
    installing_.emplace();
    notifyListeners();
    InstallOutcome outcome = InstallOutcome::failed;
    std::exception_ptr failure;
    try {
        bool inPlace = startAgain;
        if (!inPlace) {
            engine::Future<bool> installing = _install(build);
            inPlace = co_await installing;
        }
        if (inPlace) {
            outcome = InstallOutcome::installed;
            installedBuild_ = build;
            if (relaunchArgs) {
                // relaunchOwed_ stays true only when the relaunch throws.
                relaunchOwed_ = true;
                engine::Future<void> relaunching = relaunch(std::move(*relaunchArgs));
                co_await relaunching;
                relaunchOwed_ = false;
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // The promise is copied and the optional cleared before it is completed, so waiters resumed by
    // setValue already see installing() as false.
    const engine::Promise<void> ended = *installing_;
    installing_.reset();
    ended.setValue();
    notifyListeners();
    // An error is rethrown only after the installing state is cleared.
    if (failure) {
        std::rethrow_exception(failure);
    }
    co_return outcome;
}

engine::Future<void> UpdateController::restartNow(std::vector<std::string> args) {
    // Only a ready staged build is installed on request; a failed install marks it failed, and a
    // skipped one changes nothing.
    if (!stagedBuild_ || status_ != UpdateStatus::ready) {
        co_return;
    }
    const std::int64_t build = *stagedBuild_;
    engine::Future<InstallOutcome> run = installExclusive(build, std::move(args));
    if (co_await run == InstallOutcome::failed) {
        setFailed(build);
    }
}

engine::Future<void> UpdateController::applyOnExit() {
    // A running install (a restart, the install while hidden, a required
    // update) is waited for within the same limit instead of starting
    // another.
    if (!installing_ && (!stagedBuild_ || status_ != UpdateStatus::ready)) {
        co_return;
    }
    // While an install runs the build is not used: the wait skips.
    const std::int64_t build = stagedBuild_.value_or(currentBuild_);
    try {
        // With no relaunch arguments, the install leaves the program to end. The 20-second limit
        // ends the wait, not the install.
        engine::Future<InstallOutcome> limited =
            withinLimit(installExclusive(build, std::nullopt),
                        std::chrono::duration_cast<engine::Scheduler::Duration>(kExitInstallLimit));
        co_await limited;
    } catch (...) {
        // The program exits anyway; an unfinished install is rolled back at
        // the next start.
    }
}

engine::Future<void> UpdateController::_relaunchFrom(std::string folder,
                                                     std::vector<std::string> args) {
    // The new process starts in the install folder with the same arguments before this one exits
    // with code 0; a failed start throws instead of exiting.
    co_await ports_.launcher->startDetached(joinPath(folder, kProgramFile), args, folder);
    ports_.launcher->exitProcess(0);
}

}  // namespace veltrakin::desktop_update
