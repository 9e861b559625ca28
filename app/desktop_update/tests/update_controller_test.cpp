// The controller on virtual time with an HTTP client of the test's and the
// fault file system over real folders: the transitions, their log lines,
// the start-up install, the refusal of a build that lied about itself.
#include "app/desktop_update/update_controller.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/desktop_update/install_journal.h"
#include "app/diagnostics/diag_log.h"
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

    void run(engine::Future<void> f) {
        loop.runUntilIdle();
        ASSERT_TRUE(f.isReady());
    }

    bool logged(const std::string& line) {
        return app::DiagLog::tail().find("[update] " + line) != std::string::npos;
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

TEST_F(ControllerTest, StagedBuildInAReadOnlyFolderIsDiscarded) {
    testing::writeTree(staging, {{"16/Veltrakin", "build 16"}, {"16/.verified", "16"}});
    files->addFault({testing::FsOp::openWrite, ".veltrakin-write-test", 0, -1});
    auto c = make();
    auto f = c->applyPendingAtStartup();
    loop.runUntilIdle();
    EXPECT_FALSE(f.value());
    EXPECT_TRUE(testing::snapshot(staging).empty());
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
    EXPECT_TRUE(fs::exists(install + "/.veltrakin-journal"));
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

}  // namespace
}  // namespace veltrakin::desktop_update
