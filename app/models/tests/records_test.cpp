/*
 * Checks how CommodityPrice and Vehicle read JSON leniently and write it back. The first two tests
 * feed values of the wrong JSON type and expect each one to be coerced rather than rejected. The
 * third builds records by hand and checks that toJson writes a fixed set of keys with native
 * number and boolean types, and that fromJson restores an equal record.
 */
#include <gtest/gtest.h>

#include "app/models/commodity_price.h"
#include "app/models/vehicle.h"

namespace veltrakin::trade {
namespace {

using Json = nlohmann::json;

TEST(CommodityPrice, ReadsEveryMemberLeniently) {
    const auto p = CommodityPrice::fromJson(Json::parse(R"({
        "id": 1, "id_commodity": "0x10", "id_terminal": 3.5, "id_star_system": "x",
        "price_buy": " 12.5 ", "price_sell": true, "price_buy_avg": 7, "price_sell_avg": "8",
        "scu_buy": -2.5, "scu_sell_stock": 10.5, "date_modified": 1735689600,
        "commodity_name": "Lumen Salt", "commodity_code": 42, "terminal_name": null
    })"));
    EXPECT_EQ(p.id, 1);
    // Coercions expected here: the text "0x10" reads as 16, 3.5 rounds to 4 and -2.5 to -3 (halves
    // away from zero), the text "x" gives 0, " 12.5 " is trimmed to 12.5, and true as a price
    // gives 0.
    EXPECT_EQ(p.idCommodity, 16);
    EXPECT_EQ(p.idTerminal, 4);
    EXPECT_EQ(p.idStarSystem, 0);
    EXPECT_EQ(p.idPlanet, 0);  // absent
    EXPECT_EQ(p.priceBuy, 12.5);
    EXPECT_EQ(p.priceSell, 0);
    EXPECT_EQ(p.priceBuyAvg, 7);
    EXPECT_EQ(p.priceSellAvg, 8);
    EXPECT_EQ(p.scuBuy, -3);
    EXPECT_EQ(p.scuSellStock, 11);
    EXPECT_EQ(p.dateModified, 1735689600);
    EXPECT_EQ(p.commodityName, "Lumen Salt");
    // A number read into a text member becomes its digits, and null reads as empty.
    EXPECT_EQ(p.commodityCode, "42");
    EXPECT_EQ(p.terminalName, "");
    EXPECT_EQ(p.moonName, "");
}

TEST(Vehicle, ReadsTheFlagsLeniently) {
    const auto v = Vehicle::fromJson(Json::parse(R"({
        "id": "7", "name": "Mulevault", "scu": "96", "is_concept": 1.0,
        "is_spaceship": "1", "is_ground_vehicle": "true"
    })"));
    EXPECT_EQ(v.id, 7);
    EXPECT_EQ(v.name, "Mulevault");
    EXPECT_EQ(v.nameFull, "");
    EXPECT_EQ(v.scu, 96);
    // 1.0 and the text "1" count as true, but the text "true" is expected to read as false.
    EXPECT_TRUE(v.isConcept);
    EXPECT_TRUE(v.isSpaceship);
    EXPECT_FALSE(v.isGroundVehicle);
}

TEST(Records, ToJsonHasExactlyTheKeysAndReadsBack) {
    CommodityPrice p;
    p.id = 5;
    p.idCommodity = 9;
    p.priceBuy = 100.25;
    p.scuSellStock = -1;
    p.commodityName = "Riftdust";
    p.spaceStationName = "Hallow Ring";
    const Json pj = p.toJson();
    // Only six members were set, so the count of 20 includes the members left at their defaults.
    EXPECT_EQ(pj.size(), 20u);
    EXPECT_TRUE(pj["price_buy"].is_number_float());
    EXPECT_TRUE(pj["scu_sell_stock"].is_number_integer());
    EXPECT_EQ(CommodityPrice::fromJson(pj), p);

    Vehicle v;
    v.id = 3;
    v.name = "Kestrel Runner";
    v.scu = 8;
    v.isSpaceship = true;
    const Json vj = v.toJson();
    EXPECT_EQ(vj.size(), 8u);
    EXPECT_TRUE(vj["is_spaceship"].is_boolean());
    EXPECT_EQ(Vehicle::fromJson(vj), v);
}

}  // namespace
}  // namespace veltrakin::trade
