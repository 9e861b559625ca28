// The controller on virtual time with an HTTP client of the test's and the
// fault file system over real folders: the transitions, their log lines,
// the start-up install, the refusal of a build that lied about itself.
#include "app/desktop_update/update_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "app/desktop_update/install_journal.h"
#include "app/desktop_update/refused_build.h"
#include "app/desktop_update/update_installer.h"
#include "app/desktop_update/update_shell_model.h"
#include "app/diagnostics/diag_log.h"
#include "app/l10n/locale_scope.h"
#include "app/platform/update/test/fault_file_system.h"
#include "fake_http.h"
#include "update_test_support.h"
#include "veltrakin/engine/async/manual_scheduler.h"

namespace veltrakin::desktop_update {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::FakeReply;

const char* kAnnouncement = "https://www.dorkaleth.example/dl/veltrakin-linux.json";
const char* kArchive = "https://www.dorkaleth.example/dl/veltrakin-16.zip";

class RecordingLauncher : public ProcessLauncher {
  public:
    engine::Future<void> startDetached(const std::string& program,
                                       const std::vector<std::string>& args,
                                       const std::string& folder) override {
        started.push_back({program, args, folder});
        if (cannotStart) {
            return engine::makeErrorFuture<void>(std::runtime_error("cannot start " + program));
        }
        return engine::makeReadyFuture();
    }
    bool cannotStart = false;
    void exitProcess(int code) override { exitCodes.push_back(code); }
    struct Start {
        std::string program;
        std::vector<std::string> args;
        std::string folder;
    };
    std::vector<Start> started;
    std::vector<int> exitCodes;
};

class ControllerTest : public ::testing::Test {
  protected:
    ControllerTest() {
        app::DiagLog::enable(dir / "log/veltrakin.log");
        testing::writeTree(install, {{"Veltrakin", "build 15"}});
        fs::create_directories(staging);
    }
    ~ControllerTest() override { app::DiagLog::resetForTesting(); }

    std::unique_ptr<UpdateController> make(std::string installDir = {}) {
        UpdatePorts ports{
            files, client, launcher, {"www.dorkaleth.example", std::nullopt}, QUrl(kAnnouncement)};
        return std::make_unique<UpdateController>(installDir.empty() ? install : installDir,
                                                  key.publicKey(), staging, ports, 15);
    }

    void announce(std::int64_t build, std::int64_t minBuild, const std::string& archive) {
        const std::string text = nlohmann::json{
            {"build", build},
            {"minBuild", minBuild},
            {"url", kArchive},
            {"sha256", testing::sha256Hex(archive)},
            {"size", archive.size()}}.dump();
        client->replies[kAnnouncement] = {200, {testing::envelope(text, key)}};
        client->replies[kArchive] = {200, {archive}};
    }

    std::string archive16() {
        return testing::makeZip(
            {{"veltrakin-build.txt", "16", 0644}, {"Veltrakin", "build 16", 0644}});
    }

    // The archive requests made so far.
    std::ptrdiff_t downloads() const {
        return std::count(client->requested.begin(), client->requested.end(), kArchive);
    }

    // A start of the program: the install of a staged build, then a check.
    void startAndCheck(UpdateController& c) {
        auto atStart = c.applyPendingAtStartup();
        loop.runUntilIdle();
        ASSERT_TRUE(atStart.isReady());
        EXPECT_FALSE(atStart.value());
        run(c.check());
    }

    void run(engine::Future<void> f) {
        loop.runUntilIdle();
        ASSERT_TRUE(f.isReady());
    }

    bool logged(const std::string& line) {
        return app::DiagLog::tail().find("[update] " + line) != std::string::npos;
    }

    std::size_t timesLogged(const std::string& line) {
        const std::string text = app::DiagLog::tail();
        const std::string tagged = "[update] " + line;
        std::size_t n = 0;
        for (auto at = text.find(tagged); at != std::string::npos; at = text.find(tagged, at + 1)) {
            ++n;
        }
        return n;
    }

    engine::ManualScheduler loop;
    engine::ScopedScheduler scope{loop};
    testing::TempDir dir{"controller"};
    std::string install = dir / "install";
    std::string staging = dir / "staging";
    testing::SigningKey key;
    std::shared_ptr<testing::FaultFileSystem> files = std::make_shared<testing::FaultFileSystem>();
    std::shared_ptr<testing::FakeHttpClient> client = std::make_shared<testing::FakeHttpClient>();
    std::shared_ptr<RecordingLauncher> launcher = std::make_shared<RecordingLauncher>();
};

TEST_F(ControllerTest, NoNewerBuild) {
    announce(15, 0, "x");
    auto c = make();
    run(c->check());
    EXPECT_TRUE(logged("check: online=15 min=0 current=15 -> none"));
    EXPECT_EQ(c->status(), UpdateStatus::idle);
    EXPECT_EQ(client->requested.size(), 1u);
}

TEST_F(ControllerTest, AnnouncementFailures) {
    auto c = make();
    client->replies[kAnnouncement] = FakeReply{200, {}, false, false, true};
    run(c->check());
    EXPECT_TRUE(logged("announcement unreachable: HttpException"));
    EXPECT_TRUE(logged("check: no valid announcement"));
    client->replies[kAnnouncement] = {404, {"no"}};
    run(c->check());
    EXPECT_TRUE(logged("announcement http 404"));
    client->replies[kAnnouncement] = {200, {"{\"signed\":\"{}\",\"sig\":\"\"}"}};
    run(c->check());
    EXPECT_EQ(c->status(), UpdateStatus::idle);
    // A stalled announcement ends at its limit.
    client->replies[kAnnouncement] = FakeReply{200, {}, false, true};
    auto f = c->check();
    loop.advance(31s);
    run(f);
    EXPECT_TRUE(logged("announcement unreachable: TimeoutException"));
    EXPECT_TRUE(client->last->aborted);
}

TEST_F(ControllerTest, OptionalUpdateBecomesReadyAndLaterTicksDoNothing) {
    announce(16, 0, archive16());
    auto c = make();
    int notified = 0;
    c->addListener([&] { ++notified; });
    c->startChecking();
    loop.runUntilIdle();
    EXPECT_EQ(c->status(), UpdateStatus::ready);
    EXPECT_TRUE(logged("check: online=16 min=0 current=15 -> optional"));
    EXPECT_TRUE(logged("status -> ready"));
    EXPECT_EQ(notified, 1);
    EXPECT_TRUE(fs::exists(staging + "/16/.verified"));
    EXPECT_FALSE(fs::exists(staging + "/16.zip"));
    const auto requests = client->requested.size();
    loop.advance(std::chrono::hours(13));
    EXPECT_EQ(client->requested.size(), requests);

    // Restart installs and relaunches without arguments.
    run(c->restartNow());
    ASSERT_EQ(launcher->started.size(), 1u);
    EXPECT_EQ(launcher->started[0].program, install + "/Veltrakin");
    EXPECT_TRUE(launcher->started[0].args.empty());
    EXPECT_EQ(launcher->started[0].folder, install);
    EXPECT_EQ(launcher->exitCodes, std::vector<int>{0});
    EXPECT_EQ(testing::readText(install + "/Veltrakin"), "build 16");
    EXPECT_TRUE(logged("installed build 16"));
}

TEST_F(ControllerTest, RequiredUpdateInstallsAndRelaunches) {
    announce(16, 16, archive16());
    auto c = make();
    run(c->check());
    EXPECT_TRUE(logged("status -> required"));
    ASSERT_EQ(launcher->started.size(), 1u);
    EXPECT_EQ(testing::readText(install + "/Veltrakin"), "build 16");
}

TEST_F(ControllerTest, ReadOnlyFolder) {
    files->addFault({testing::FsOp::openWrite, ".veltrakin-write-test", 0, -1});
    for (std::int64_t minBuild : {0, 16}) {
        announce(16, minBuild, archive16());
        auto c = make();
        run(c->check());
        EXPECT_EQ(c->status(), minBuild ? UpdateStatus::requiredFailed : UpdateStatus::failed);
        EXPECT_EQ(client->requested.back(), kAnnouncement);  // no download
    }
}

TEST_F(ControllerTest, FailedRequiredDownloadsAndRetry) {
    announce(16, 16, archive16());
    client->replies[kArchive] = {404, {}};
    auto c = make();
    run(c->check());
    EXPECT_EQ(c->status(), UpdateStatus::requiredFailed);
    EXPECT_TRUE(logged("check failed: UpdateException(http_404)"));

    // A stall past the download limit: the request is aborted and no file
    // is left when the check ends.
    client->replies[kArchive] = FakeReply{200, {"abc"}, false, true};
    auto f = c->check();
    loop.runUntilIdle();
    EXPECT_EQ(c->status(), UpdateStatus::required);
    EXPECT_TRUE(c->busy());
    c->check().ignore();  // busy: nothing
    loop.advance(1201s);
    run(f);
    EXPECT_EQ(c->status(), UpdateStatus::requiredFailed);
    EXPECT_TRUE(client->last->aborted);
    EXPECT_FALSE(fs::exists(staging + "/16.zip"));
    EXPECT_TRUE(logged("check failed: the download took longer than 1200 seconds"));

    // The announcement no longer demands it: the block lifts.
    announce(15, 0, "x");
    run(c->check());
    EXPECT_EQ(c->status(), UpdateStatus::idle);
}

TEST_F(ControllerTest, TemporaryArchiveFolder) {
    const std::string temp = dir / "Temp1_veltrakin.zip";
    fs::create_directories(temp);
    auto c = make(temp);
    auto f = c->applyPendingAtStartup();
    loop.runUntilIdle();
    EXPECT_FALSE(f.value());
    EXPECT_EQ(c->status(), UpdateStatus::tempFolder);
    EXPECT_TRUE(logged("running from a temporary archive folder"));
    c->startChecking();
    loop.runUntilIdle();
    EXPECT_TRUE(client->requested.empty());
}

TEST_F(ControllerTest, StagedBuildInstallsAtStart) {
    testing::writeTree(staging,
                       {{"16/Veltrakin", "build 16"}, {"16/.verified", "16"}, {"17.zip", ""}});
    auto c = make();
    auto f = c->applyPendingAtStartup();
    loop.runUntilIdle();
    EXPECT_TRUE(f.value());
    EXPECT_EQ(launcher->started.size(), 1u);
    EXPECT_EQ(testing::readText(install + "/Veltrakin"), "build 16");

    // The next start runs build 16 and empties the staging.
    auto next = std::make_unique<UpdateController>(
        install, key.publicKey(), staging,
        UpdatePorts{
            files, client, launcher, {"www.dorkaleth.example", std::nullopt}, QUrl(kAnnouncement)},
        16);
    auto g = next->applyPendingAtStartup();
    loop.runUntilIdle();
    EXPECT_FALSE(g.value());
    EXPECT_TRUE(testing::snapshot(staging).empty());
    EXPECT_FALSE(fs::exists(install + "/Veltrakin.veltrakin-old"));
    EXPECT_FALSE(fs::exists(install + "/.veltrakin-journal"));
}

TEST_F(ControllerTest, ARelaunchThatCannotStartLetsTheStartGoOn) {
    testing::writeTree(staging, {{"16/Veltrakin", "build 16"}, {"16/.verified", "16"}});
    launcher->cannotStart = true;
    auto c = make();
    auto f = c->applyPendingAtStartup();
    loop.runUntilIdle();
    EXPECT_FALSE(f.value());
    EXPECT_TRUE(logged("relaunch failed: cannot start " + install + "/Veltrakin"));
    EXPECT_TRUE(launcher->exitCodes.empty());
}

// A start in a folder the program cannot write keeps a verified newer
// build (it would be fetched again otherwise) and logs why the folder
// failed the write test; builds not newer than the running one go. A later
// start that can write installs the kept build.
TEST_F(ControllerTest, AStagedBuildOutlivesAStartInAReadOnlyFolder) {
    testing::writeTree(staging, {{"16/Veltrakin", "build 16"},
                                 {"16/.verified", "16"},
                                 {"14/Veltrakin", "build 14"},
                                 {"14/.verified", "14"},
                                 {"17.zip", "part"}});
    const std::string denied =
        "cannot open " + install + "/.veltrakin-write-test: " + std::strerror(EACCES);
    files->addFault({testing::FsOp::openWrite, ".veltrakin-write-test", 0, -1, {}, denied});
    auto c = make();
    announce(16, 0, archive16());
    ASSERT_NO_FATAL_FAILURE(startAndCheck(*c));
    EXPECT_TRUE(logged("the install folder cannot be written: " + denied + "\n"));
    EXPECT_EQ(c->status(), UpdateStatus::failed);
    EXPECT_EQ(downloads(), 0);
    std::vector<std::string> left;
    for (const auto& [path, entry] : testing::snapshot(staging)) {
        left.push_back(path);
    }
    EXPECT_EQ(left, (std::vector<std::string>{"16", "16/.verified", "16/Veltrakin"}));

    files->clearFaults();
    auto next = make();
    auto f = next->applyPendingAtStartup();
    loop.runUntilIdle();
    EXPECT_TRUE(f.value());
    EXPECT_EQ(testing::readText(install + "/Veltrakin"), "build 16");
    EXPECT_EQ(launcher->started.size(), 1u);
}

TEST_F(ControllerTest, ALyingMarkerIsInstalledOnceThenRefused) {
    // Build 16's install finished, but its program still reports 15.
    InstallJournal journal{16, true, {{"Veltrakin", "Veltrakin.veltrakin-old"}}, {}};
    writeJournal(*files, install, journal);
    testing::writeTree(staging, {{"16/Veltrakin", "build 16"}, {"16/.verified", "16"}});
    auto c = make();
    auto f = c->applyPendingAtStartup();
    loop.runUntilIdle();
    EXPECT_FALSE(f.value());
    EXPECT_TRUE(logged("build 16 installed but reports build 15"));
    EXPECT_TRUE(launcher->started.empty());
    EXPECT_TRUE(testing::snapshot(staging).empty());
    for (std::int64_t minBuild : {0, 16}) {
        announce(16, minBuild, archive16());
        auto fresh = make();
        auto g = fresh->applyPendingAtStartup();
        loop.runUntilIdle();
        run(fresh->check());
        EXPECT_EQ(fresh->status(), minBuild ? UpdateStatus::requiredFailed : UpdateStatus::failed);
        EXPECT_EQ(client->requested.back(), kAnnouncement);
    }
    // The refusal outlives the journal, and is logged once.
    EXPECT_FALSE(fs::exists(install + "/.veltrakin-journal"));
    EXPECT_EQ(readRefusedBuild(*files, install).build, 16);
    EXPECT_EQ(timesLogged("build 16 installed but reports build 15"), 1u);
}

// A release built wrongly: the archive's marker names build 16, its program
// reports 15. The required update installs and relaunches once; every later
// start of what it put in place (still 15) refuses build 16 without
// fetching it, until the announcement names another build.
TEST_F(ControllerTest, ABuildThatReportsALowerOneIsRefusedAcrossStarts) {
    const std::string lying =
        testing::makeZip({{"veltrakin-build.txt", "16", 0644}, {"Veltrakin", "build 15", 0644}});
    announce(16, 16, lying);
    auto first = make();
    ASSERT_NO_FATAL_FAILURE(startAndCheck(*first));
    ASSERT_EQ(launcher->started.size(), 1u);
    ASSERT_EQ(downloads(), 1);

    // The relaunched program, a start after it, and one when the announcement
    // makes build 16 optional.
    for (const std::int64_t minBuild : {16, 16, 0}) {
        SCOPED_TRACE(minBuild);
        announce(16, minBuild, lying);
        auto next = make();
        ASSERT_NO_FATAL_FAILURE(startAndCheck(*next));
        EXPECT_EQ(next->status(), minBuild ? UpdateStatus::requiredFailed : UpdateStatus::failed);
    }
    EXPECT_EQ(downloads(), 1);
    EXPECT_EQ(launcher->started.size(), 1u);
    EXPECT_EQ(timesLogged("installed build 16"), 1u);
    EXPECT_EQ(timesLogged("build 16 installed but reports build 15"), 1u);

    // Build 17 is fetched and installed.
    announce(
        17, 17,
        testing::makeZip({{"veltrakin-build.txt", "17", 0644}, {"Veltrakin", "build 17", 0644}}));
    auto fixed = make();
    ASSERT_NO_FATAL_FAILURE(startAndCheck(*fixed));
    EXPECT_TRUE(logged("the announcement names build 17: build 16 is no longer refused"));
    EXPECT_EQ(downloads(), 2);
    EXPECT_EQ(launcher->started.size(), 2u);
    EXPECT_EQ(testing::readText(install + "/Veltrakin"), "build 17");
    EXPECT_EQ(readRefusedBuild(*files, install).kind, RefusedBuild::absent);
}

// A record of a refused build that is not one this program wrote (cut,
// edited, too long) is deleted at start, one line logged, and refuses
// nothing.
TEST_F(ControllerTest, AnUnreadableRefusalIsDeletedAndRefusesNothing) {
    const std::vector<std::string> records = {
        "", "sixteen", "16 ", "016", "-16", "99999999999999999999", std::string(4096, '1')};
    for (const std::string& text : records) {
        SCOPED_TRACE(text.substr(0, 24));
        testing::writeTree(install, {{"Veltrakin", "build 15"}});
        testing::writeText(install + "/.veltrakin-refused", text);
        launcher = std::make_shared<RecordingLauncher>();
        announce(16, 0, archive16());
        const auto before = downloads();
        const std::size_t deleted = timesLogged("deleted an unreadable record of a refused build");
        auto c = make();
        ASSERT_NO_FATAL_FAILURE(startAndCheck(*c));
        EXPECT_EQ(timesLogged("deleted an unreadable record of a refused build"), deleted + 1);
        EXPECT_FALSE(fs::exists(install + "/.veltrakin-refused"));
        EXPECT_EQ(downloads(), before + 1);
        EXPECT_EQ(c->status(), UpdateStatus::ready);
        fs::remove_all(staging);
    }
}

// The announced build is already staged and verified (an earlier run
// fetched it and ended before installing): nothing is downloaded; an
// optional need is ready at once, a required one installs at once.
TEST_F(ControllerTest, AnAnnouncedBuildAlreadyStagedIsNotDownloaded) {
    for (const std::int64_t minBuild : {0, 16}) {
        SCOPED_TRACE(minBuild);
        fs::remove_all(staging);
        testing::writeTree(install, {{"Veltrakin", "build 15"}});
        testing::writeTree(staging, {{"16/Veltrakin", "build 16"},
                                     {"16/veltrakin-build.txt", "16"},
                                     {"16/.verified", "16"}});
        launcher = std::make_shared<RecordingLauncher>();
        announce(16, minBuild, archive16());
        const auto before = downloads();
        auto c = make();
        run(c->check());
        EXPECT_EQ(downloads(), before);
        EXPECT_EQ(c->stagedBuild(), 16);
        if (minBuild == 0) {
            EXPECT_EQ(c->status(), UpdateStatus::ready);
            EXPECT_EQ(testing::readText(install + "/Veltrakin"), "build 15");
            EXPECT_TRUE(launcher->started.empty());
        } else {
            EXPECT_EQ(c->status(), UpdateStatus::required);
            EXPECT_EQ(testing::readText(install + "/Veltrakin"), "build 16");
            EXPECT_EQ(launcher->started.size(), 1u);
        }
    }
}

// A staged build 17 and an announcement of 16 (17 was withdrawn): build 16
// is fetched and staged, and the discard deletes build 17.
TEST_F(ControllerTest, AStagedBuildTheAnnouncementDoesNotNameIsReplaced) {
    testing::writeTree(staging,
                       {{"17/Veltrakin", "build 17"}, {"17/.verified", "17"}, {"17.zip", "17"}});
    announce(16, 0, archive16());
    auto c = make();
    run(c->check());
    EXPECT_EQ(c->status(), UpdateStatus::ready);
    EXPECT_EQ(c->stagedBuild(), 16);
    EXPECT_EQ(downloads(), 1);
    std::vector<std::string> left;
    for (const auto& [path, entry] : testing::snapshot(staging)) {
        left.push_back(path);
    }
    EXPECT_EQ(left, (std::vector<std::string>{"16", "16/.verified", "16/Veltrakin",
                                              "16/veltrakin-build.txt"}));
}

// An install stopped by a full disk rolls back; the log says why, beside
// the code the line ends with.
TEST_F(ControllerTest, AnInstallStoppedByAFullDiskLogsTheFileSystemError) {
    announce(16, 16, archive16());
    const std::string noSpace =
        "cannot write " + install + "/Veltrakin.veltrakin-new: " + std::strerror(ENOSPC);
    files->addFault(
        {testing::FsOp::write, "Veltrakin.veltrakin-new", 0, 1, std::size_t(1), noSpace});
    auto c = make();
    run(c->check());
    EXPECT_EQ(c->status(), UpdateStatus::requiredFailed);
    EXPECT_TRUE(logged("install of build 16 failed: UpdateException(apply_failed)\n"));
    EXPECT_TRUE(logged("the install of build 16 stopped on: " + noSpace + "\n"));
    EXPECT_EQ(testing::readText(install + "/Veltrakin"), "build 15");
}

// A required install stopped by a full disk rolls back and leaves build 16
// staged. The next start fails to install it too (the disk is still full),
// but the announcement still demands it: the window stays blocked, and
// "Retry" installs it once there is room.
TEST_F(ControllerTest, ARequiredBuildStaysRequiredAcrossStartsUntilItIsInstalled) {
    announce(16, 16, archive16());
    const std::string noSpace =
        "cannot write " + install + "/Veltrakin.veltrakin-new: " + std::strerror(ENOSPC);
    files->addFault(
        {testing::FsOp::write, "Veltrakin.veltrakin-new", 0, -1, std::size_t(1), noSpace});
    auto first = make();
    ASSERT_NO_FATAL_FAILURE(startAndCheck(*first));
    ASSERT_EQ(first->status(), UpdateStatus::requiredFailed);
    ASSERT_EQ(readyBuild(*files, staging), 16);

    auto next = make();
    const std::size_t requests = client->requested.size();
    ASSERT_NO_FATAL_FAILURE(startAndCheck(*next));
    EXPECT_EQ(timesLogged("install of build 16 failed: UpdateException(apply_failed)"), 3u);
    EXPECT_EQ(next->status(), UpdateStatus::requiredFailed);
    EXPECT_EQ(client->requested.size(), requests + 1) << "the announcement, not the archive";
    EXPECT_EQ(testing::readText(install + "/Veltrakin"), "build 15");

    files->clearFaults();
    run(next->check());
    EXPECT_EQ(testing::readText(install + "/Veltrakin"), "build 16");
    EXPECT_EQ(launcher->started.size(), 1u);
    EXPECT_EQ(downloads(), 1);
}

// An optional build this run cannot install (refused, or the folder failed
// its write test) shows `failed`; the 6-hour checks go on, and an
// announcement of another build is fetched and offered in the same run.
// The same build again is not fetched.
TEST_F(ControllerTest, AfterAFailedOptionalBuildTheChecksGoOnAndAnotherBuildIsOffered) {
    const std::string archive17 =
        testing::makeZip({{"veltrakin-build.txt", "17", 0644}, {"Veltrakin", "build 17", 0644}});
    enum Cause { refused, readOnlyOnce };
    for (const Cause cause : {refused, readOnlyOnce}) {
        SCOPED_TRACE(cause == refused ? "refused" : "read-only folder");
        fs::remove_all(staging);
        testing::writeTree(install, {{"Veltrakin", "build 15"}});
        if (cause == refused) {
            writeRefusedBuild(*files, install, 16);
        } else {
            files->addFault({testing::FsOp::openWrite, ".veltrakin-write-test", 0, 1});
        }
        announce(16, 0, archive16());
        const auto before = downloads();
        auto c = make();
        auto atStart = c->applyPendingAtStartup();
        loop.runUntilIdle();
        ASSERT_FALSE(atStart.value());
        c->startChecking();
        loop.runUntilIdle();
        ASSERT_EQ(c->status(), UpdateStatus::failed);

        // Build 16 again at the next check: fetched announcement, no archive.
        const std::size_t requests = client->requested.size();
        loop.advance(std::chrono::hours(6) + std::chrono::minutes(1));
        EXPECT_EQ(client->requested.size(), requests + 1);
        EXPECT_EQ(c->status(), UpdateStatus::failed);
        EXPECT_EQ(downloads(), before);

        announce(17, 0, archive17);
        loop.advance(std::chrono::hours(7));
        EXPECT_EQ(c->status(), UpdateStatus::ready);
        EXPECT_EQ(c->stagedBuild(), 17);
        EXPECT_EQ(downloads(), before + 1);
        files->clearFaults();
    }
}

// The new build is installed, but its program cannot be started. The
// banner's "Restart" (or the blocking screen's "Retry" for a required
// build) tries the start again, without a second install or download.
TEST_F(ControllerTest, ARelaunchThatFailedAfterAnInstallIsTriedAgain) {
    for (const std::int64_t minBuild : {0, 16}) {
        SCOPED_TRACE(minBuild);
        fs::remove_all(staging);
        testing::writeTree(install, {{"Veltrakin", "build 15"}});
        fs::remove(install + "/Veltrakin.veltrakin-old");
        launcher = std::make_shared<RecordingLauncher>();
        launcher->cannotStart = true;
        announce(16, minBuild, archive16());
        const auto before = downloads();
        auto c = make();
        const bool required = minBuild != 0;
        auto request = [&] { return required ? c->check() : c->restartNow(); };
        if (!required) {
            run(c->check());
            ASSERT_EQ(c->status(), UpdateStatus::ready);
        }
        auto first = request();
        first.ignore();
        loop.runUntilIdle();
        ASSERT_EQ(launcher->started.size(), 1u);
        EXPECT_EQ(first.failed(), !required) << "Restart's error goes to the error route";
        EXPECT_EQ(c->status(), required ? UpdateStatus::requiredFailed : UpdateStatus::ready);

        launcher->cannotStart = false;
        run(request());
        EXPECT_EQ(launcher->started.size(), 2u);
        EXPECT_EQ(launcher->exitCodes, std::vector<int>{0});
        EXPECT_EQ(downloads(), before + 1);
        EXPECT_EQ(testing::readText(install + "/Veltrakin"), "build 16");
        EXPECT_EQ(testing::readText(install + "/Veltrakin.veltrakin-old"), "build 15");
    }
}

TEST_F(ControllerTest, ApplyOnExitInstallsWithoutRelaunch) {
    announce(16, 0, archive16());
    auto c = make();
    run(c->check());
    ASSERT_EQ(c->status(), UpdateStatus::ready);
    run(c->applyOnExit());
    EXPECT_TRUE(launcher->started.empty());
    EXPECT_EQ(testing::readText(install + "/Veltrakin"), "build 16");
    EXPECT_EQ(c->status(), UpdateStatus::ready);
}

TEST_F(ControllerTest, StatusesPrintByName) {
    EXPECT_EQ(::testing::PrintToString(UpdateStatus::requiredFailed),
              "UpdateStatus.requiredFailed");
}

// Two requests for the ready build meet: the second in the same turn of the
// loop as the first, or after the first ended (the relaunch of a test
// launcher does not end the process). Exactly one install runs, and the
// first request decides about the relaunch.
TEST_F(ControllerTest, OneInstallWhateverRequestsMeet) {
    enum Request { restart, exitHook, hidden };
    using Args = std::vector<std::string>;
    struct Case {
        const char* name;
        Request first;
        Request second;
        bool atOnce;
        std::optional<Args> relaunchArgs;  // none: no relaunch
    };
    const Case cases[] = {
        {"Restart, Restart", restart, restart, true, Args{}},
        {"Restart, exit", restart, exitHook, true, Args{}},
        {"exit, Restart", exitHook, restart, true, std::nullopt},
        {"exit, exit", exitHook, exitHook, true, std::nullopt},
        {"hidden, Restart", hidden, restart, true, Args{"--minimized"}},
        {"Restart, hidden", restart, hidden, true, Args{}},
        {"exit, later Restart", exitHook, restart, false, std::nullopt},
        {"Restart, later exit", restart, exitHook, false, Args{}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        install = dir / ("install" + std::to_string(n));
        staging = dir / ("staging" + std::to_string(n++));
        testing::writeTree(install, {{"Veltrakin", "build 15"}});
        fs::create_directories(staging);
        launcher = std::make_shared<RecordingLauncher>();
        announce(16, 0, archive16());
        auto controller = make();
        run(controller->check());
        ASSERT_EQ(controller->status(), UpdateStatus::ready);
        const std::size_t installedBefore = timesLogged("installed build 16");
        auto request = [&](Request r) {
            switch (r) {
                case restart:
                    return controller->restartNow();
                case exitHook:
                    return controller->applyOnExit();
                case hidden:
                    break;
            }
            return controller->restartNow({"--minimized"});
        };

        auto first = request(c.first);
        EXPECT_TRUE(controller->installing());
        if (!c.atOnce) {
            loop.runUntilIdle();
            EXPECT_FALSE(controller->installing());
        }
        auto second = request(c.second);
        loop.runUntilIdle();
        EXPECT_TRUE(first.isReady());
        EXPECT_TRUE(second.isReady());
        EXPECT_FALSE(controller->installing());

        EXPECT_EQ(timesLogged("installed build 16") - installedBefore, 1u);
        EXPECT_EQ(testing::readText(install + "/Veltrakin"), "build 16");
        // A second install would have moved build 16 over the old program's
        // aside.
        EXPECT_EQ(testing::readText(install + "/Veltrakin.veltrakin-old"), "build 15");
        std::vector<Args> relaunched;
        for (const auto& start : launcher->started) {
            relaunched.push_back(start.args);
        }
        EXPECT_EQ(relaunched,
                  c.relaunchArgs ? std::vector<Args>{*c.relaunchArgs} : std::vector<Args>{});
        EXPECT_EQ(controller->status(), UpdateStatus::ready);
    }
}

// The banner's button is off while the install it started runs, and the
// shell hears both changes.
TEST_F(ControllerTest, TheBannerButtonIsOffWhileAnInstallRuns) {
    announce(16, 0, archive16());
    auto c = make();
    run(c->check());
    app::LocaleScope scope(nullptr);
    UpdateShellModel model(c.get(), scope, "https://www.dorkaleth.example/veltrakin", {});
    std::vector<bool> heard;
    QObject::connect(&model, &UpdateShellModel::changed,
                     [&] { heard.push_back(model.bannerButtonEnabled()); });
    EXPECT_TRUE(model.bannerButtonEnabled());
    model.bannerAction();
    EXPECT_FALSE(model.bannerButtonEnabled());
    loop.runUntilIdle();
    EXPECT_EQ(launcher->started.size(), 1u);
    EXPECT_TRUE(model.bannerButtonEnabled());
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
}

// An archive the staging rejects goes with the rejection: the staging folder
// is as the check found it, so nothing of up to 200 MiB lingers to be
// fetched again at the next check.
TEST_F(ControllerTest, ARejectedArchiveLeavesTheStagingAsItWas) {
    struct Case {
        std::vector<testing::ZipEntry> entries;
        const char* code;
    };
    const std::vector<Case> cases = {
        {{{"veltrakin-build.txt", "16", 0644},
          {"Veltrakin", "b", 0644},
          {"../../evil1", "x", 0644}},
         "unsafe_path"},
        {{{"veltrakin-build.txt", "16", 0644}, {"Veltrakin", "b", 0644}, {"/abs/evil2", "x", 0644}},
         "unsafe_path"},
        {{{"veltrakin-build.txt", "16", 0644}, {"Veltrakin", "b", 0644}, {"C:evil3", "x", 0644}},
         "unsafe_path"},
        {{{"veltrakin-build.txt", "16", 0644},
          {"Veltrakin", "b", 0644},
          {"a/../../evil4", "x", 0644}},
         "unsafe_path"},
        {{{"veltrakin-build.txt", "16", 0644}, {"Veltrakin", "b", 0644}, {"..\\evil5", "x", 0644}},
         "unsafe_path"},
        {{{"veltrakin-build.txt", "16.0", 0644}, {"Veltrakin", "b", 0644}}, "build_mismatch"},
        {{{"veltrakin-build.txt", "16", 0644}, {"notes.txt", "b", 0644}}, "no_exe"},
    };
    testing::writeTree(staging, {{"17/Veltrakin", "build 17"}, {"17/.verified", "17"}});
    const testing::Tree before = testing::snapshot(staging);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entries.back().name);
        announce(16, 0, testing::makeZip(c.entries));
        auto controller = make();
        run(controller->check());
        EXPECT_TRUE(logged(std::string("check failed: UpdateException(") + c.code + ")"));
        EXPECT_EQ(controller->status(), UpdateStatus::idle);
        EXPECT_EQ(testing::snapshot(staging), before);
    }
}

// An install whose rollback failed leaves the old files in their asides,
// recorded only by its journal. A Retry must not plan a new install over
// them (which reuses the aside names and deletes what they hold).
TEST_F(ControllerTest, AFailedRollbackBlocksInstallsForTheRestOfTheRun) {
    testing::writeTree(install, {{"Veltrakin", "build 15"}, {"data/app.so", "lib 15"}});
    testing::writeTree(
        staging,
        {{"16/Veltrakin", "build 16"}, {"16/data/app.so", "lib 16"}, {"16/.verified", "16"}});
    announce(16, 16, archive16());
    // The done mark cannot be written once every file is in place, and the
    // rollback cannot give the old program its name back.
    files->addFault({testing::FsOp::rename, ".veltrakin-journal.new", 1});
    files->addFault({testing::FsOp::rename, "install/Veltrakin.veltrakin-old", 0, -1});
    auto c = make();
    run(c->check());
    EXPECT_EQ(c->status(), UpdateStatus::requiredFailed);
    EXPECT_TRUE(logged("install of build 16 failed: UpdateException(rollback_failed)"));
    const std::string blocked =
        "the install of build 16 could not be rolled back; nothing more is installed in this run";
    EXPECT_EQ(timesLogged(blocked), 1u);
    ASSERT_EQ(testing::readText(install + "/Veltrakin.veltrakin-old"), "build 15");

    // "Retry" once the file system would let an install through.
    files->clearFaults();
    run(c->check());
    EXPECT_EQ(c->status(), UpdateStatus::requiredFailed);
    EXPECT_FALSE(logged("installed build 16"));
    EXPECT_TRUE(launcher->started.empty());
    EXPECT_EQ(testing::readText(install + "/Veltrakin.veltrakin-old"), "build 15");
    EXPECT_EQ(timesLogged(blocked), 1u);
    EXPECT_EQ(readJournal(*files, install).kind, JournalState::readable);
}

// A run cut in the middle of an install (a kill, the exit limit) leaves an
// unfinished journal. The next start rolls it back before it removes any
// aside, whether or not a staged build then installs.
TEST_F(ControllerTest, AnUnfinishedInstallIsRolledBackAtStart) {
    for (const bool staged : {false, true}) {
        SCOPED_TRACE(staged ? "a staged build follows" : "nothing staged");
        fs::remove_all(install);
        testing::writeTree(install, {{"Veltrakin", "build 16, half written"},
                                     {"Veltrakin.veltrakin-old", "build 15"},
                                     {"data/new.txt", "new"}});
        writeJournal(
            *files, install,
            InstallJournal{16,
                           false,
                           {{"Veltrakin", "Veltrakin.veltrakin-old"}, {"data/new.txt", {}}},
                           {"data"}});
        if (staged) {
            testing::writeTree(staging, {{"16/Veltrakin", "build 16"}, {"16/.verified", "16"}});
        }
        launcher = std::make_shared<RecordingLauncher>();
        const std::size_t before = timesLogged("rolled back the unfinished install of build 16");
        auto c = make();
        auto f = c->applyPendingAtStartup();
        loop.runUntilIdle();
        EXPECT_EQ(timesLogged("rolled back the unfinished install of build 16") - before, 1u);
        EXPECT_FALSE(fs::exists(install + "/data"));
        if (staged) {
            EXPECT_TRUE(f.value());
            EXPECT_EQ(testing::readText(install + "/Veltrakin"), "build 16");
            EXPECT_EQ(testing::readText(install + "/Veltrakin.veltrakin-old"), "build 15");
            EXPECT_EQ(launcher->started.size(), 1u);
        } else {
            EXPECT_FALSE(f.value());
            EXPECT_EQ(testing::readText(install + "/Veltrakin"), "build 15");
            EXPECT_FALSE(fs::exists(install + "/Veltrakin.veltrakin-old"));
            EXPECT_EQ(readJournal(*files, install).kind, JournalState::absent);
        }
    }
}

// A body far longer than any announcement is refused as none, and reading
// stops at the cap: a host that sends without end is not buffered, nor
// waited for until the 30-second limit.
TEST_F(ControllerTest, AnOversizedAnnouncementIsNone) {
    announce(16, 0, archive16());
    const std::string valid = client->replies[kAnnouncement].chunks[0];
    const std::string piece(4096, ' ');
    // A valid announcement padded past the cap, then a host that never ends.
    FakeReply endless{200, {valid}, false, true};
    for (int i = 0; i < 64; ++i) {
        endless.chunks.push_back(piece);
    }
    client->replies[kAnnouncement] = endless;
    auto c = make();
    run(c->check());
    EXPECT_TRUE(logged("check: no valid announcement"));
    EXPECT_FALSE(logged("announcement unreachable"));
    EXPECT_TRUE(client->last->aborted);
    EXPECT_LE(client->last->served, 1u + 64 * 1024 / piece.size() + 1);
    EXPECT_EQ(c->status(), UpdateStatus::idle);
    EXPECT_EQ(client->requested.size(), 1u);
}

}  // namespace
}  // namespace veltrakin::desktop_update
