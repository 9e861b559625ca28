// A seeded mutation run over the snapshot and catalogue readers: texts made
// from the fixtures by flipping, dropping, repeating and splicing bytes must
// give a snapshot (or none) or a catalogue (or the empty one), never a crash
// or undefined behaviour; the sanitizer build runs it too.
#include <gtest/gtest.h>

#include <random>

#include "app/data/cache_store.h"
#include "app/data/catalogue.h"
#include "app/data/tests/trade_fixtures.h"
#include "app/domain/route_optimizer.h"
#include "veltrakin/engine/async/manual_scheduler.h"

namespace veltrakin::trade {
namespace {

using namespace veltrakin::trade::testing;

class Mutator {
  public:
    explicit Mutator(std::uint32_t seed) : random_(seed) {}

    std::string mutate(std::string text) {
        const int edits = 1 + static_cast<int>(below(4));
        for (int i = 0; i < edits; ++i) {
            edit(text);
        }
        return text;
    }

  private:
    std::size_t below(std::size_t n) { return n == 0 ? 0 : random_() % n; }

    void edit(std::string& text) {
        // Tokens that reach the readers' edges.
        static const char* const kTokens[] = {
            "1e400",
            "-1e400",
            "9223372036854775808",
            "-9223372036854775809",
            "\"0x\"",
            "\"0x7fffffffffffffffff\"",
            "\" 1e-400 \"",
            "-0.0",
            "null",
            "true",
            "[]",
            "{}",
            "\"\xC2\xA0"
            "7\xC2\xA0\"",
            "\"\xFF\"",
            "\"2025-02-30T00:00Z\"",
            "\"+275761-01-01T00:00:00Z\"",
            "\"-0x8000000000000000\"",
            "1.5e308",
            "0.5",
            "\"\\u0000\"",
        };
        const std::size_t at = below(text.size() + 1);
        switch (below(6)) {
            case 0:  // flip a byte
                if (!text.empty()) {
                    text[below(text.size())] ^= static_cast<char>(1u << below(8));
                }
                break;
            case 1:  // drop a range
                text.erase(at, below(16));
                break;
            case 2:  // repeat a range
                text.insert(at, text.substr(below(text.size() + 1), below(64)));
                break;
            case 3:  // a random byte
                text.insert(at, 1, static_cast<char>(below(256)));
                break;
            default: {  // a token in place of a value after a colon
                const std::size_t colon = text.find(':', at);
                if (colon == std::string::npos) {
                    text.insert(at, kTokens[below(std::size(kTokens))]);
                    break;
                }
                const std::size_t end = text.find_first_of(",}]", colon);
                text.replace(colon + 1, end == std::string::npos ? 0 : end - colon - 1,
                             kTokens[below(std::size(kTokens))]);
            }
        }
    }

    std::mt19937 random_;
};

class ReaderMutationTest : public ::testing::Test {
  protected:
    engine::ManualScheduler loop;
    engine::ScopedScheduler current{loop};
    TempFolder temp;
};

TEST_F(ReaderMutationTest, MutatedCacheFilesGiveASnapshotOrNone) {
    const std::string original = readFile(fixture("market_snapshot.json"));
    CacheStore store(std::make_shared<FolderPathProvider>(temp.path()));
    Mutator mutator(20250301);
    int read = 0;
    for (int i = 0; i < 1500; ++i) {
        const std::string text = mutator.mutate(original);
        writeFile(temp.path() / CacheStore::kFileName, text);
        auto future = store.read();
        loop.runUntilIdle();
        ASSERT_TRUE(future.succeeded()) << text;
        const auto& snapshot = future.value();
        if (!snapshot) {
            continue;
        }
        ++read;
        // What was read reads back the same from its own JSON form, and ranks.
        EXPECT_EQ(MarketSnapshot::fromJson(snapshot->toJson()), *snapshot) << text;
        const auto routes = RouteOptimizer().findRoutes(snapshot->prices, RouteQuery{});
        EXPECT_LE(routes.size(), 250u);
    }
    // The run reaches the readers, not only the JSON decoder.
    EXPECT_GT(read, 150);
}

TEST_F(ReaderMutationTest, MutatedCatalogueAssetsGiveACatalogueOrTheEmptyOne) {
    const auto shipped = assetsIn(envPath("VELTRAKIN_ASSET_DIR"));
    const std::string commodities = shipped(kCommoditiesAsset);
    const std::string vehicles = shipped(kVehiclesAsset);
    Mutator mutator(96);
    int loaded = 0;
    for (int i = 0; i < 1500; ++i) {
        const bool mutateCommodities = i % 2 == 0;
        const std::string c = mutateCommodities ? mutator.mutate(commodities) : commodities;
        const std::string v = mutateCommodities ? vehicles : mutator.mutate(vehicles);
        auto future = Catalogue::loadFromAssets(
            [&](const std::string& path) { return path == kCommoditiesAsset ? c : v; });
        loop.runUntilIdle();
        ASSERT_TRUE(future.succeeded());
        const Catalogue& catalogue = future.value();
        if (catalogue.empty()) {
            continue;
        }
        ++loaded;
        EXPECT_LE(catalogue.commodityByName.size(), catalogue.commodities.size());
        EXPECT_LE(catalogue.vehicleByName.size(), catalogue.vehicles.size());
        for (const std::string& name : catalogue.illegalNames) {
            EXPECT_TRUE(catalogue.commodityByName.contains(name)) << name;
        }
    }
    EXPECT_GT(loaded, 150);
}

}  // namespace
}  // namespace veltrakin::trade
