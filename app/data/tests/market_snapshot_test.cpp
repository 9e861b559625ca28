/*
 * Tests for how MarketSnapshot::fromJson reads JSON and how toJson writes it back. A list member
 * of the wrong type throws SnapshotTypeError, and a missing or null list reads as empty. List
 * elements that are not objects are skipped. Illegal ids accept integers and integer texts, and
 * any other value gives 0. When updated_at does not parse, the current scheduler's clock supplies
 * the time. The fixture installs a ManualScheduler as the current scheduler, so each test controls
 * that clock.
 */
#include "app/data/market_snapshot.h"

#include <gtest/gtest.h>

#include "veltrakin/engine/async/manual_scheduler.h"

namespace veltrakin::trade {
namespace {

using Json = nlohmann::json;

class MarketSnapshotTest : public ::testing::Test {
  protected:
    engine::ManualScheduler loop;
    // Makes `loop` the current scheduler for the test's lifetime; the reader's fallback time comes
    // from it.
    engine::ScopedScheduler current{loop};
};

TEST_F(MarketSnapshotTest, AListMemberOfAnotherTypeIsATypeError) {
    // A non-object top level ("[]", "null") throws the same error as a list member holding an
    // object, number or string.
    for (const char* text :
         {R"({"prices": {}})", R"({"vehicles": 3})", R"({"illegal_commodity_ids": "7"})",
          R"({"prices": "[]"})", "[]", "null"}) {
        EXPECT_THROW(MarketSnapshot::fromJson(Json::parse(text)), SnapshotTypeError) << text;
    }
}

TEST_F(MarketSnapshotTest, MissingOrNullListsAreEmpty) {
    for (const char* text : {"{}", R"({"prices": null, "vehicles": null,
                                       "illegal_commodity_ids": null})"}) {
        const auto s = MarketSnapshot::fromJson(Json::parse(text));
        EXPECT_TRUE(s.prices.empty());
        EXPECT_TRUE(s.vehicles.empty());
        EXPECT_TRUE(s.illegalCommodityIds.empty());
    }
}

TEST_F(MarketSnapshotTest, KeepsObjectElementsInOrder) {
    const auto s = MarketSnapshot::fromJson(Json::parse(R"({
        "prices": [{"id": 2}, 5, null, {"id": 1}, [], "row"],
        "vehicles": [true, {"name": "Kestrel Runner"}]
    })"));
    // The elements 5, null, [] and "row" are dropped. The two objects keep their input order (id
    // 2, then id 1) and are not sorted by id.
    ASSERT_EQ(s.prices.size(), 2u);
    EXPECT_EQ(s.prices[0].id, 2);
    EXPECT_EQ(s.prices[1].id, 1);
    ASSERT_EQ(s.vehicles.size(), 1u);
    EXPECT_EQ(s.vehicles[0].name, "Kestrel Runner");
}

TEST_F(MarketSnapshotTest, IllegalIdsTakeIntegersAndIntegerTexts) {
    const auto mixed = MarketSnapshot::fromJson(
        Json::parse(R"({"illegal_commodity_ids": [7, "7", "not a number"]})"));
    // 7 and "7" collapse into one set entry, and "not a number" adds 0.
    EXPECT_EQ(mixed.illegalCommodityIds, (std::set<std::int64_t>{7, 0}));
    // A real is read by its text ("7.0"), which is no integer.
    const auto others = MarketSnapshot::fromJson(
        Json::parse(R"({"illegal_commodity_ids": [7.0, true, " 12 ", null, -3]})"));
    // true also gives 0, spaces around "12" are accepted, and a negative id is kept.
    EXPECT_EQ(others.illegalCommodityIds, (std::set<std::int64_t>{0, 12, -3}));
}

TEST_F(MarketSnapshotTest, UpdatedAtThatDoesNotParseIsTheClocksNow) {
    // Moves the clock off its start, so the fallback time can be told apart from a default.
    loop.advance(std::chrono::hours(5));
    const auto expected = SnapshotTime::utcAt(loop.now());
    // A text that does not parse, a number, and a missing key all fall back to the clock.
    for (const char* text : {R"({"updated_at": "soon"})", R"({"updated_at": 1740837909})", "{}"}) {
        EXPECT_EQ(MarketSnapshot::fromJson(Json::parse(text)).updatedAt, expected) << text;
    }
}

TEST_F(MarketSnapshotTest, UpdatedAtKeepsItsKind) {
    const auto utc =
        MarketSnapshot::fromJson(Json::parse(R"({"updated_at": "2025-03-01T16:05:09+02:00"})"));
    // An offset is converted to UTC: 16:05:09+02:00 is written as 14:05:09.000Z.
    EXPECT_EQ(utc.updatedAt.kind, SnapshotTime::Kind::utc);
    EXPECT_EQ(utc.toJson()["updated_at"], "2025-03-01T14:05:09.000Z");
    const auto local =
        MarketSnapshot::fromJson(Json::parse(R"({"updated_at": "20250301 140509"})"));
    // The compact form without a zone reads as local time and is written without the trailing Z.
    EXPECT_EQ(local.updatedAt.kind, SnapshotTime::Kind::local);
    EXPECT_EQ(local.toJson()["updated_at"], "2025-03-01T14:05:09.000");
}

TEST_F(MarketSnapshotTest, ToJsonReadsBackTheSame) {
    MarketSnapshot s;
    s.updatedAt = *parseSnapshotTime("2025-03-01T14:05:09.123456");
    CommodityPrice p;
    p.id = 1;
    p.idCommodity = 3;
    p.priceSell = 150.75;
    p.commodityName = "Vantine Ore";
    s.prices = {p, p};
    // Gives the second copy its own id, so the two elements differ and their order is checked.
    s.prices[1].id = 2;
    Vehicle v;
    v.name = "Mulevault";
    v.isSpaceship = true;
    s.vehicles = {v};
    s.illegalCommodityIds = {9, 7, -1};

    const Json j = s.toJson();
    // The three lists and updated_at, nothing else.
    EXPECT_EQ(j.size(), 4u);
    // The set is written in ascending order, whatever order the ids were assigned in.
    EXPECT_EQ(j["illegal_commodity_ids"], Json::parse("[-1, 7, 9]"));
    EXPECT_EQ(MarketSnapshot::fromJson(j), s);
    // Also round-trips through text, so 150.75 and the time's fraction must survive dump and
    // parse.
    EXPECT_EQ(MarketSnapshot::fromJson(Json::parse(j.dump())), s);
}

}  // namespace
}  // namespace veltrakin::trade
