/*
 * Drives AppState through init using a manual scheduler, a temporary support folder for the cache
 * file, and a temporary asset folder that holds a two-commodity, one-vehicle catalogue. The tests
 * check what the state holds after init: the snapshot, the catalogue, the illegal ids formed from
 * both, how many rankings ran and how often listeners were told.
 */
#include "app/app_state.h"

#include <gtest/gtest.h>

#include "app/data/tests/trade_fixtures.h"
#include "veltrakin/engine/async/manual_scheduler.h"

namespace veltrakin::trade {
namespace {

using namespace veltrakin::trade::testing;

class AppStateTest : public ::testing::Test {
  protected:
    AppStateTest() {
        std::filesystem::create_directories(assets.path() / "catalogue");
        writeCatalogue(R"([{"name": "Lumen Salt"}, {"name": "Ghost Leaf", "is_illegal": true}])");
        writeFile(assets.path() / kVehiclesAsset, R"([{"name": "Mulevault", "scu": 96}])");
    }

    void writeCatalogue(const std::string& commodities) {
        writeFile(assets.path() / kCommoditiesAsset, commodities);
    }
    void writeCache(const std::string& text) {
        writeFile(support.path() / CacheStore::kFileName, text);
    }

    // Builds the state, starts init and turns the loop until it is done.
    std::unique_ptr<AppState> initialised(int* notifications) {
        auto state = std::make_unique<AppState>(
            TradeRepository(CacheStore(std::make_shared<FolderPathProvider>(support.path()))),
            assetsIn(assets.path()));
        state->addListener([notifications] { ++*notifications; });
        auto done = state->init();
        // Init does not notify before the loop turns; the single notification comes while
        // runUntilIdle runs the loading work.
        EXPECT_EQ(*notifications, 0);
        loop.runUntilIdle();
        EXPECT_TRUE(done.succeeded());
        return state;
    }

    engine::ManualScheduler loop;
    // Makes loop the current scheduler for each test, so the futures and the snapshot's time
    // fallback run on it.
    engine::ScopedScheduler current{loop};
    TempFolder support;
    TempFolder assets;
};

// Commodity 9's rows are named like the illegal catalogue entry, with other
// capitals and blanks.
constexpr const char* kSnapshot = R"({
    "updated_at": "2025-03-01T14:05:09Z",
    "illegal_commodity_ids": [7],
    "prices": [
        {"id_commodity": 9, "id_terminal": 1, "price_buy": 10, "commodity_name": " ghost\tLEAF "},
        {"id_commodity": 9, "id_terminal": 2, "price_sell": 15, "commodity_name": "Ghost Leaf"},
        {"id_commodity": 4, "id_terminal": 1, "price_buy": 5, "commodity_name": "Lumen Salt"}
    ]
})";

// Without init, even a valid cache and catalogue on disk are not read.
TEST_F(AppStateTest, BeforeInitItHoldsNothing) {
    AppState state(
        TradeRepository(CacheStore(std::make_shared<FolderPathProvider>(support.path()))),
        assetsIn(assets.path()));
    EXPECT_EQ(state.snapshot(), std::nullopt);
    EXPECT_TRUE(state.catalogue().empty());
    EXPECT_TRUE(state.illegalIds().empty());
    EXPECT_EQ(state.rankingRuns(), 0);
}

// With no cache file the catalogue still loads its two commodities, no ranking runs, and listeners
// are told once.
TEST_F(AppStateTest, WithoutACacheFileThereIsNoSnapshotNoIllegalIdAndNoRanking) {
    int notifications = 0;
    auto state = initialised(&notifications);
    EXPECT_EQ(state->snapshot(), std::nullopt);
    EXPECT_EQ(state->catalogue().commodities.size(), 2u);
    EXPECT_TRUE(state->illegalIds().empty());
    EXPECT_EQ(state->rankingRuns(), 0);
    EXPECT_EQ(notifications, 1);
}

TEST_F(AppStateTest, IllegalIdsJoinTheSnapshotsAndTheCataloguesNames) {
    writeCache(kSnapshot);
    int notifications = 0;
    auto state = initialised(&notifications);
    ASSERT_TRUE(state->snapshot().has_value());
    // The 7 comes from the snapshot's own list. The 9 comes from both of commodity 9's rows, whose
    // names normalise to "ghost leaf", which is illegal in the catalogue. Commodity 4's name is
    // legal, so it stays out.
    EXPECT_EQ(state->illegalIds(), (std::set<std::int64_t>{7, 9}));
    EXPECT_EQ(state->rankingRuns(), 1);
    EXPECT_EQ(notifications, 1);

    // Nothing changes it again.
    loop.runUntilIdle();
    EXPECT_EQ(notifications, 1);
}

TEST_F(AppStateTest, WithAnEmptyCatalogueOnlyTheSnapshotsIdsAreIllegal) {
    writeCache(kSnapshot);
    // "not json" empties the catalogue, so no name can match and 9 is no longer illegal; the
    // snapshot still loads and a ranking still runs.
    writeCatalogue("not json");
    int notifications = 0;
    auto state = initialised(&notifications);
    EXPECT_TRUE(state->catalogue().empty());
    EXPECT_EQ(state->illegalIds(), (std::set<std::int64_t>{7}));
    EXPECT_EQ(state->rankingRuns(), 1);
    EXPECT_EQ(notifications, 1);
}

TEST_F(AppStateTest, AMalformedCacheIsNoSnapshot) {
    // "prices" given as an object makes fromJson throw, and CacheStore then gives no snapshot, so
    // the 7 in the same file is not used either.
    writeCache(R"({"prices": {"id": 1}, "illegal_commodity_ids": [7]})");
    int notifications = 0;
    auto state = initialised(&notifications);
    EXPECT_EQ(state->snapshot(), std::nullopt);
    EXPECT_TRUE(state->illegalIds().empty());
    EXPECT_EQ(state->rankingRuns(), 0);
    EXPECT_EQ(notifications, 1);
}

}  // namespace
}  // namespace veltrakin::trade
