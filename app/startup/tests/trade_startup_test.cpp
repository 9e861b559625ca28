// The trade data's start-up step against real files: the shipped catalogue
// from the built asset folder and a fixture cache in an application-support
// folder; and the platform's path provider.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>

#include "app/platform/file_asset_source.h"
#include "app/platform/qt_path_provider.h"
#include "app/startup/trade_startup_step.h"
#include "temp_folder.h"
#include "veltrakin/engine/async/manual_scheduler.h"

namespace veltrakin::app {
namespace {

using veltrakin::testing::TempFolder;

// Path provider over a fixed folder, here the test's temporary support folder.
class FolderPaths : public veltrakin::trade::PathProvider {
  public:
    explicit FolderPaths(std::string folder) : folder_(std::move(folder)) {}
    std::string applicationSupportFolder() const override { return folder_; }

  private:
    std::string folder_;
};

// Returns an empty string when the variable is unset.
std::string env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

class TradeStartupTest : public ::testing::Test {
  protected:
    TradeStartupTest() {
        // The shipped assets come from the folder named by VELTRAKIN_ASSET_DIR, so the tests read
        // the built catalogue.
        ctx.assets = std::make_shared<platform::FileAssetSource>(env("VELTRAKIN_ASSET_DIR"));
    }

    // Runs the step; the state's init is left running.
    std::shared_ptr<TradeServices> runStep() {
        // The step stores the state and the init future in this object, which the test keeps after
        // the step returns.
        auto services = std::make_shared<TradeServices>();
        StartupStep step = tradeDataStep(services, std::make_shared<FolderPaths>(support.path()));
        EXPECT_EQ(step.name, "trade data");
        EXPECT_TRUE(step.guardTag.empty());
        // The outcome is ready at once because the step doesn't wait for the state's init.
        auto outcome = step.run(ctx);
        EXPECT_TRUE(outcome.isReady());
        EXPECT_EQ(outcome.value(), StepOutcome::next);
        return services;
    }

    engine::ManualScheduler loop;
    engine::ScopedScheduler current{loop};
    StartupContext ctx;
    TempFolder support;
};

TEST_F(TradeStartupTest, LoadsTheShippedCatalogueAndTheCachedSnapshotWithoutBeingAwaited) {
    // Puts the fixture snapshot where the cache store looks for its file, under the support
    // folder.
    std::filesystem::copy_file(std::filesystem::path(env("VELTRAKIN_SOURCE_DIR")) /
                                   "app/data/tests/fixtures/market_snapshot.json",
                               support.path() / veltrakin::trade::CacheStore::kFileName);
    auto services = runStep();
    ASSERT_TRUE(services->state);
    int notifications = 0;
    services->state->addListener([&] { ++notifications; });
    // Before the loop runs, init hasn't finished and no snapshot is loaded.
    EXPECT_FALSE(services->loaded.isReady());
    EXPECT_FALSE(services->state->snapshot().has_value());

    // Running the loop completes init: one notification, a snapshot with four prices, the shipped
    // catalogue and one ranking run.
    loop.runUntilIdle();
    ASSERT_TRUE(services->loaded.succeeded());
    EXPECT_EQ(notifications, 1);
    const auto& state = *services->state;
    ASSERT_TRUE(state.snapshot().has_value());
    EXPECT_EQ(state.snapshot()->prices.size(), 4u);
    EXPECT_GE(state.catalogue().commodities.size(), 12u);
    // The fixture names commodity 9 like the shipped illegal "Riftdust".
    EXPECT_EQ(state.illegalIds(), (std::set<std::int64_t>{0, 7, 9}));
    EXPECT_EQ(state.rankingRuns(), 1);
}

TEST_F(TradeStartupTest, WithoutAssetsOrCacheTheStateIsEmptyAndStillNotifies) {
    // With no asset source, the step's reader throws asset_missing for every path, yet init still
    // succeeds with an empty catalogue.
    ctx.assets = nullptr;
    auto services = runStep();
    int notifications = 0;
    services->state->addListener([&] { ++notifications; });
    loop.runUntilIdle();
    ASSERT_TRUE(services->loaded.succeeded());
    EXPECT_EQ(notifications, 1);
    EXPECT_TRUE(services->state->catalogue().empty());
    EXPECT_FALSE(services->state->snapshot().has_value());
    EXPECT_TRUE(std::filesystem::is_directory(support.path()));
}

// The test expects the support folder to be XDG_DATA_HOME/organisation/application. The variable
// is unset again at the end, but the organisation and application names stay set for the process.
TEST(QtPathProvider, TheApplicationSupportFolderIsQtsAppDataLocation) {
    TempFolder data;
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(data.path().string()));
    QCoreApplication::setOrganizationName("Dorkaleth");
    QCoreApplication::setApplicationName("Veltrakin");
    EXPECT_EQ(platform::QtPathProvider().applicationSupportFolder(),
              (data.path() / "Dorkaleth" / "Veltrakin").string());
    qunsetenv("XDG_DATA_HOME");
}

}  // namespace
}  // namespace veltrakin::app
