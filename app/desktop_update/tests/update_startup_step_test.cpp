// The self-update step of the start-up in its guard: a staged newer build
// ends the start-up before Firebase; a key that does not decode gives one
// "error:update" line and a run without self-update; otherwise the check
// starts and the exit hook is registered.
#include "app/desktop_update/update_startup_step.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/config/app_config.h"
#include "app/diagnostics/diag_log.h"
#include "app/platform/test/map_environment.h"
#include "app/platform/update/test/fault_file_system.h"
#include "app/startup/report_error.h"
#include "fake_http.h"
#include "update_test_support.h"
#include "veltrakin/engine/async/manual_scheduler.h"

namespace veltrakin::desktop_update {
namespace {

// Reports its folder plus "/Veltrakin" as the running program's path, so the step treats
// dir/install as where the executable lives.
class ProgramIn : public app::SystemInfo {
  public:
    explicit ProgramIn(std::string folder) : folder_(std::move(folder)) {}
    std::string programPath() const override { return folder_ + "/Veltrakin"; }
    std::string osVersionText() const override { return "test"; }

  private:
    std::string folder_;
};

// Records the arguments of each detached start and never starts or exits anything, so a test can
// count relaunches.
class NoLauncher : public ProcessLauncher {
  public:
    engine::Future<void> startDetached(const std::string&, const std::vector<std::string>& args,
                                       const std::string&) override {
        starts.push_back(args);
        return engine::makeReadyFuture();
    }
    void exitProcess(int) override {}
    std::vector<std::vector<std::string>> starts;
};

class UpdateStepTest : public ::testing::Test {
  protected:
    // Reporting and the log are set up first, so error lines the step writes can be read back
    // through DiagLog::tail. The config comes from the environment, and its key is then replaced
    // by the fixture key's base64.
    UpdateStepTest() {
        app::installReportingRoute();
        app::DiagLog::enable(dir / "base/Veltrakin/logs/veltrakin.log");
        testing::writeTree(dir / "install", {{"Veltrakin", "build 15"}});
        ctx->config = app::loadAppConfig(env);
        ctx->config.updatePublicKey = testing::base64(key.publicKey());
        ctx->baseFolder = dir / "base";
        ctx->system = &system;
        ctx->environment = &env;
    }
    ~UpdateStepTest() override { app::DiagLog::resetForTesting(); }

    // Runs the update step, then a step that only sets firebaseRan, which shows whether start-up
    // got past the update. runUntilIdle drains the scheduler so checks and other queued work
    // finish before the outcome is read.
    app::StartupOutcome runSteps() {
        UpdateStepHooks hooks;
        // Ports are built from the context's config, so the host and the announcement URL follow
        // whatever loadAppConfig produced.
        hooks.makePorts = [this](const app::StartupContext& c) {
            return UpdatePorts{files, client, launcher, UpdateHost::parse(c.config.makerWebHost),
                               QUrl(QString::fromStdString(c.config.updateAnnouncementUrl))};
        };
        hooks.registerExitHook = [this](ExitRequestHandler h) { exitHook = std::move(h); };
        std::vector<app::StartupStep> steps{
            updateStartupStep(services, hooks),
            {"firebase", "", [this](app::StartupContext&) {
                 firebaseRan = true;
                 return engine::makeReadyFuture(app::StepOutcome::next);
             }}};
        auto outcome = app::runStartupSteps(ctx, steps);
        loop.runUntilIdle();
        return outcome.value();
    }

    engine::ManualScheduler loop;
    engine::ScopedScheduler scope{loop};
    testing::TempDir dir{"step"};
    platform::MapEnvironment env;
    ProgramIn system{dir / "install"};
    std::shared_ptr<app::StartupContext> ctx = std::make_shared<app::StartupContext>();
    testing::SigningKey key;
    std::shared_ptr<testing::FaultFileSystem> files = std::make_shared<testing::FaultFileSystem>();
    std::shared_ptr<testing::FakeHttpClient> client = std::make_shared<testing::FakeHttpClient>();
    std::shared_ptr<NoLauncher> launcher = std::make_shared<NoLauncher>();
    std::shared_ptr<UpdateServices> services = std::make_shared<UpdateServices>();
    ExitRequestHandler exitHook;
    bool firebaseRan = false;
};

TEST_F(UpdateStepTest, AStagedNewerBuildEndsTheStartUpBeforeFirebase) {
    // A build-16 executable staged with its ".verified" marker next to an installed build 15.
    testing::writeTree(dir / "base/Veltrakin/updates",
                       {{"16/Veltrakin", "build 16"}, {"16/.verified", "16"}});
    EXPECT_EQ(runSteps(), app::StartupOutcome::replaced);
    EXPECT_FALSE(firebaseRan);
    ASSERT_EQ(launcher->starts.size(), 1u);
    // The replacement is relaunched exactly once, with no arguments, after the installed file was
    // overwritten.
    EXPECT_TRUE(launcher->starts[0].empty());
    EXPECT_EQ(testing::readText(dir / "install/Veltrakin"), "build 16");
}

TEST_F(UpdateStepTest, AKeyThatDoesNotDecodeRunsWithoutSelfUpdate) {
    // Covers one value that is not base64 at all and one that is, because both must be turned
    // away.
    for (const char* bad : {"not base64!", "AAAA"}) {
        SCOPED_TRACE(bad);
        ctx->config.updatePublicKey = bad;
        firebaseRan = false;
        // The log tail is taken before the run, so only the lines this run adds are counted.
        const std::string before = app::DiagLog::tail();
        EXPECT_EQ(runSteps(), app::StartupOutcome::running);
        EXPECT_TRUE(firebaseRan);
        EXPECT_EQ(services->controller, nullptr);
        EXPECT_FALSE(exitHook);
        const std::string added = app::DiagLog::tail().substr(before.size());
        std::size_t lines = 0;
        for (std::size_t at = added.find("[error:update]"); at != std::string::npos;
             at = added.find("[error:update]", at + 1)) {
            ++lines;
        }
        EXPECT_EQ(lines, 1u) << added;
    }
}

TEST_F(UpdateStepTest, OtherwiseChecksAndHooksTheExit) {
    EXPECT_EQ(runSteps(), app::StartupOutcome::running);
    EXPECT_TRUE(firebaseRan);
    ASSERT_NE(services->controller, nullptr);
    ASSERT_TRUE(exitHook);
    EXPECT_EQ(client->requested,
              std::vector<std::string>{"https://www.dorkaleth.example/dl/veltrakin-linux.json"});
    // The exit hook answers asynchronously; the value is read only after the loop has run.
    auto answer = exitHook();
    loop.runUntilIdle();
    EXPECT_TRUE(answer.value());
}

TEST_F(UpdateStepTest, TheDevelopmentHostBringsItsOwnKey) {
    testing::SigningKey dev;
    env.set("VELTRAKIN_UPDATE_HOST", "127.0.0.1:8443");
    env.set("VELTRAKIN_UPDATE_KEY", testing::base64(dev.publicKey()));
    // With VELTRAKIN_UPDATE_HOST set, the announcement and download URLs are built on that host,
    // and the key comes from VELTRAKIN_UPDATE_KEY.
    ctx->config = app::loadAppConfig(env);
    EXPECT_EQ(updatePublicKey(*ctx), dev.publicKey());
    EXPECT_EQ(ctx->config.updateAnnouncementUrl, "https://127.0.0.1:8443/dl/veltrakin-linux.json");
    EXPECT_EQ(ctx->config.manualDownloadUrl, "https://127.0.0.1:8443/veltrakin");
    // Without the development host the variable is not read.
    platform::MapEnvironment plain;
    plain.set("VELTRAKIN_UPDATE_KEY", testing::base64(dev.publicKey()));
    ctx->config = app::loadAppConfig(plain);
    // Both the config and the environment point at the plain map, so neither still carries the
    // development host.
    ctx->environment = &plain;
    EXPECT_NE(updatePublicKey(*ctx), dev.publicKey());
}

}  // namespace
}  // namespace veltrakin::desktop_update
