/*
 * Tests CacheStore::read against files written into a temporary folder: the folder is made when it
 * is missing, anything that is not a snapshot object gives none, reads stop at the nesting limit,
 * and a full fixture is read through TradeRepository. readFrom turns the loop until idle before it
 * takes the future's value.
 */
#include "app/data/cache_store.h"

#include <gtest/gtest.h>

#include "app/data/tests/trade_fixtures.h"
#include "app/data/trade_repository.h"
#include "veltrakin/engine/async/manual_scheduler.h"

namespace veltrakin::trade {
namespace {

using namespace veltrakin::trade::testing;

class CacheStoreTest : public ::testing::Test {
  protected:
    std::optional<MarketSnapshot> readFrom(const std::filesystem::path& folder) {
        CacheStore store(std::make_shared<FolderPathProvider>(folder));
        auto future = store.read();
        loop.runUntilIdle();
        // read's future always succeeds; every failure shows only as an empty optional.
        EXPECT_TRUE(future.succeeded());
        return future.value();
    }
    void writeCache(const std::string& text) {
        writeFile(temp.path() / CacheStore::kFileName, text);
    }

    engine::ManualScheduler loop;
    engine::ScopedScheduler current{loop};
    TempFolder temp;
};

TEST_F(CacheStoreTest, WithoutTheFolderItIsMadeAndThereIsNoSnapshot) {
    const auto folder = temp.path() / "Dorkaleth" / "Veltrakin";
    // Reading makes the folder and its parents but writes no file.
    EXPECT_EQ(readFrom(folder), std::nullopt);
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_FALSE(std::filesystem::exists(folder / CacheStore::kFileName));
}

TEST_F(CacheStoreTest, TheFileLiesInTheApplicationSupportFolder) {
    CacheStore store(std::make_shared<FolderPathProvider>(temp.path()));
    EXPECT_EQ(store._file(), temp.path() / "market_snapshot.json");
}

TEST_F(CacheStoreTest, WhatIsNoSnapshotGivesNone) {
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"a list", "[{\"prices\": []}]"},
        {"a number", "42"},
        {"malformed JSON", "{\"prices\": ["},
        {"malformed UTF-8", "{\"updated_at\": \"\xC3\x28\"}"},
        {"a lone continuation byte", "{\"prices\": [], \"x\": \"\x80\"}"},
        {"prices as an object", "{\"prices\": {}}"},
        {"a number beyond the reals", "{\"prices\": [{\"price_buy\": 1e400}]}"},
        {"empty", ""},
    };
    // Every case overwrites the same file. All give none: a top level that is no object, bad
    // syntax, invalid UTF-8, prices of the wrong type, a number beyond the range of a double, and
    // empty text.
    for (const auto& c : cases) {
        writeCache(c.text);
        EXPECT_EQ(readFrom(temp.path()), std::nullopt) << c.what;
    }
}

// A text nested deeper than the readers may go is no snapshot, whatever its
// size; the file of 200,000 levels once ended the program at every start.
TEST_F(CacheStoreTest, ANameNestedBeyondTheLimitGivesNoneAndJustWithinIsRead) {
    // The object, "prices" and the row take three of the 256 levels.
    const struct {
        std::size_t nameLevels;
        bool read;
    } cases[] = {{253, true}, {254, false}, {200'000, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nameLevels);
        // The name is a bracket text such as "[[]]" for two levels; the check below expects the
        // row's commodity name to be that same text.
        const std::string name = std::string(c.nameLevels, '[') + std::string(c.nameLevels, ']');
        writeCache(R"({"prices":[{"id_commodity": 7, "commodity_name":)" + name + "}]}");
        const auto snapshot = readFrom(temp.path());
        ASSERT_EQ(snapshot.has_value(), c.read);
        if (c.read) {
            ASSERT_EQ(snapshot->prices.size(), 1u);
            EXPECT_EQ(snapshot->prices[0].idCommodity, 7);
            EXPECT_EQ(snapshot->prices[0].commodityName, name);
        }
    }
}

TEST_F(CacheStoreTest, APathServiceThatFailsGivesNone) {
    // An empty folder path must also give none, with no exception reaching the test.
    EXPECT_EQ(readFrom({}), std::nullopt);
}

TEST_F(CacheStoreTest, AFolderInPlaceOfTheFileGivesNone) {
    // A folder carrying the file's name exists but cannot be read as a file, and this still gives
    // none.
    std::filesystem::create_directory(temp.path() / CacheStore::kFileName);
    EXPECT_EQ(readFrom(temp.path()), std::nullopt);
}

TEST_F(CacheStoreTest, TheFixtureIsReadWhole) {
    // The fixture is copied under the cache's file name and read through
    // TradeRepository::loadCached, not through CacheStore directly.
    std::filesystem::copy_file(fixture("market_snapshot.json"),
                               temp.path() / CacheStore::kFileName);
    TradeRepository repository(CacheStore(std::make_shared<FolderPathProvider>(temp.path())));
    auto future = repository.loadCached();
    loop.runUntilIdle();
    const auto& snapshot = future.value();
    ASSERT_TRUE(snapshot.has_value());
    // The milliseconds in "updated_at" survive the read and the formatting.
    EXPECT_EQ(formatSnapshotTime(snapshot->updatedAt), "2025-03-01T14:05:09.250Z");
    ASSERT_EQ(snapshot->prices.size(), 4u);
    EXPECT_EQ(snapshot->prices[0].terminalName, "Grey Shelf");
    EXPECT_EQ(snapshot->prices[0].priceBuyAvg, 98.5);
    EXPECT_EQ(snapshot->prices[1].priceSell, 150);
    EXPECT_EQ(snapshot->prices[1].scuSellStock, 11);
    EXPECT_EQ(snapshot->prices[3].id, 4);
    ASSERT_EQ(snapshot->vehicles.size(), 1u);
    EXPECT_EQ(snapshot->vehicles[0].nameFull, "Hallin Mulevault");
    EXPECT_TRUE(snapshot->vehicles[0].isSpaceship);
    EXPECT_EQ(snapshot->illegalCommodityIds, (std::set<std::int64_t>{0, 7}));
}

}  // namespace
}  // namespace veltrakin::trade
