/*
 * Tests name normalisation, Catalogue::fromData on lists that mix valid and invalid elements, and
 * loadFromAssets, both on files written into a temporary folder and on the shipped asset folder
 * named by VELTRAKIN_ASSET_DIR.
 */
#include "app/data/catalogue.h"

#include <gtest/gtest.h>

#include "app/data/tests/trade_fixtures.h"
#include "app/models/trade_text.h"
#include "veltrakin/engine/async/manual_scheduler.h"

namespace veltrakin::trade {
namespace {

using Json = nlohmann::json;
using namespace veltrakin::trade::testing;

// From these cases: normalizeName lower-cases letters, non-ASCII ones included, turns each run of
// blanks (tabs, no-break spaces, line breaks) into one blank and trims both ends. Text made only
// of blanks gives the empty key.
TEST(NameNormalization, LowerCaseWordsJoinedByOneBlank) {
    const struct {
        const char* name;
        const char* key;
    } cases[] = {
        {"  Lumen   SALT ", "lumen salt"},
        {"Quiet\tHelium", "quiet helium"},
        {"Pale\xC2\xA0\xC2\xA0"
         "Copper",
         "pale copper"},                                           // no-break spaces
        {"\xC3\x89TAIN Ore", "\xC3\xA9tain ore"},                  // É → é
        {"\xCE\xA3\xCE\x99\xCE\xA3", "\xCF\x83\xCE\xB9\xCF\x83"},  // Greek capitals
        {"\n\r\x0B\x0C", ""},
        {"riftdust", "riftdust"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(normalizeName(c.name), c.key) << c.name;
    }
}

TEST(Catalogue, FromDataKeepsNamedObjectsAndKeysThemByNormalisedName) {
    const auto c = Catalogue::fromData(Json::parse(R"([
        {"name": "  Ghost  Leaf", "kind": "vice", "is_illegal": true},
        "Lumen Salt", 3, null, [],
        {"name": "", "is_illegal": true},
        {"kind": "mineral"},
        {"name": "Pale Copper", "is_illegal": 1},
        {"name": "ghost leaf", "is_illegal": false}
    ])"),
                                       Json::parse(R"([
        {"name": "Mulevault", "scu": 96, "manufacturer": "Hallin Freight"},
        {"name": "MULEVAULT"}, {"scu": 8}, false
    ])"));
    // Only three of the nine commodity elements are kept. Strings, numbers, null and arrays are
    // not objects, and the empty name and the object without "name" read as empty names.
    ASSERT_EQ(c.commodities.size(), 3u);
    EXPECT_EQ(c.commodities[0], (CatalogueCommodity{"  Ghost  Leaf", true}));
    EXPECT_EQ(c.commodities[1], (CatalogueCommodity{"Pale Copper", false}));  // 1 is not true
    EXPECT_EQ(c.commodities[2], (CatalogueCommodity{"ghost leaf", false}));
    // The later of two entries with one key is in the map; the name stays illegal.
    ASSERT_EQ(c.commodityByName.size(), 2u);
    // The later "ghost leaf" entry replaces the earlier one in the map, but its false does not
    // remove the key from illegalNames.
    EXPECT_EQ(c.commodityByName.at("ghost leaf"), c.commodities[2]);
    EXPECT_EQ(c.illegalNames, (std::unordered_set<std::string>{"ghost leaf"}));

    ASSERT_EQ(c.vehicles.size(), 2u);
    ASSERT_EQ(c.vehicleByName.size(), 1u);
    // "MULEVAULT" comes after "Mulevault", so it holds the key they share.
    EXPECT_EQ(c.vehicleByName.at("mulevault").name, "MULEVAULT");
}

class CatalogueAssetsTest : public ::testing::Test {
  protected:
    Catalogue loadFrom(const ReadTextAsset& read) {
        auto future = Catalogue::loadFromAssets(read);
        loop.runUntilIdle();
        EXPECT_TRUE(future.succeeded());
        return future.value();
    }
    void writeAssets(const std::string& commodities, const std::string& vehicles) {
        std::filesystem::create_directories(temp.path() / "catalogue");
        writeFile(temp.path() / kCommoditiesAsset, commodities);
        writeFile(temp.path() / kVehiclesAsset, vehicles);
    }

    engine::ManualScheduler loop;
    engine::ScopedScheduler current{loop};
    TempFolder temp;
};

// Each case breaks one asset. fromData runs only after both assets decode, so one bad asset
// empties the whole catalogue, the good one included.
TEST_F(CatalogueAssetsTest, AnAssetThatIsMissingOrNoArrayGivesTheEmptyCatalogue) {
    const std::string good = R"([{"name": "Riftdust", "is_illegal": true}])";
    const struct {
        const char* what;
        std::string commodities;
        std::string vehicles;
    } cases[] = {
        {"invalid JSON", "[{", good},
        {"an object", R"({"name": "Riftdust"})", good},
        {"vehicles no array", good, "null"},
        {"vehicles invalid", good, "[1,]"},
        {"malformed UTF-8", "[{\"name\": \"\xFF\"}]", good},
        {"a name nested 200,000 deep",
         R"([{"name": )" + std::string(200'000, '[') + std::string(200'000, ']') + "}]", good},
    };
    for (const auto& c : cases) {
        writeAssets(c.commodities, c.vehicles);
        EXPECT_TRUE(loadFrom(assetsIn(temp.path())).empty()) << c.what;
    }
    std::filesystem::remove(temp.path() / kVehiclesAsset);
    EXPECT_TRUE(loadFrom(assetsIn(temp.path())).empty()) << "a missing asset";
    // nullptr gives an empty ReadTextAsset, whose call throws inside loadFromAssets and so yields
    // the empty catalogue.
    EXPECT_TRUE(loadFrom(nullptr).empty()) << "no asset reader";
}

TEST_F(CatalogueAssetsTest, EmptyArraysGiveTheEmptyCatalogue) {
    writeAssets("[]", "[]");
    // Empty arrays are valid but hold nothing, so empty() is true.
    EXPECT_TRUE(loadFrom(assetsIn(temp.path())).empty());
}

TEST_F(CatalogueAssetsTest, TheShippedFilesLoadFromTheAssetFolder) {
    const auto c = loadFrom(assetsIn(envPath("VELTRAKIN_ASSET_DIR")));
    EXPECT_GE(c.commodities.size(), 12u);
    // Map sizes equal to list sizes mean that no two shipped names share a normalised key.
    EXPECT_EQ(c.commodityByName.size(), c.commodities.size());
    EXPECT_GE(c.vehicles.size(), 3u);
    EXPECT_EQ(c.vehicleByName.size(), c.vehicles.size());
    EXPECT_FALSE(c.illegalNames.empty());
    EXPECT_LT(c.illegalNames.size(), c.commodities.size());
    // Every illegal name must map to an entry that is itself marked illegal.
    for (const std::string& name : c.illegalNames) {
        EXPECT_TRUE(c.commodityByName.at(name).isIllegal) << name;
    }
}

}  // namespace
}  // namespace veltrakin::trade
