// Query snapshots to crew records: time stamps to milliseconds, sessions
// kept only while open, and a document that cannot be read left out of its
// snapshot beside the others.
#include "app/matchmaking/data/snapshot_records.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/matchmaking/models/record_error.h"

namespace veltrakin::matchmaking {
namespace {

app::firebase::QuerySnapshot snapshotOf(
    const std::string& collection, std::vector<std::pair<std::string, engine::ValueMap>> docs) {
    app::firebase::QuerySnapshot s;
    for (auto& [id, data] : docs) {
        s.docs.emplace_back("[DEFAULT]", collection + "/" + id, std::move(data));
    }
    return s;
}

TEST(SnapshotRecordsTest, TimeStampsBecomeTruncatedMilliseconds) {
    struct Case {
        engine::Timestamp stamp;
        std::int64_t millis;
    };
    for (const Case& c : std::vector<Case>{{{1'700'000'000, 999'999'999}, 1'700'000'000'999},
                                           {{0, 999'999}, 0},
                                           {{-1, 500'000'000}, -500}}) {
        const engine::ValueMap doc{
            {"status", "recruiting"}, {"createdAt", c.stamp}, {"expiresAt", c.stamp}};
        const auto list = listingsOf(snapshotOf("listings", {{"L1", doc}})).records;
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(millisOf(list[0].expiresAt), c.millis);
        EXPECT_EQ(millisOf(list[0].createdAt), c.millis);
        EXPECT_EQ(list[0].id, "L1");
    }
}

TEST(SnapshotRecordsTest, OnlyOpenSessionsAreKeptAndAMissingStatusReadsOpen) {
    const auto list = openMatchesOf(snapshotOf("matches", {{"closed", {{"status", "closed"}}},
                                                           {"none", {}},
                                                           {"open", {{"status", "open"}}},
                                                           {"Open", {{"status", "Open"}}}}))
                          .records;
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].id, "none");
    EXPECT_EQ(list[1].id, "open");
}

// The values a faulty writer leaves in a document, each beside good
// documents: a record that needs the field is left out and named with it,
// one that does not read the field is kept.
TEST(SnapshotRecordsTest, AnUnreadableDocumentIsLeftOutAndNamedBesideTheOthers) {
    struct Case {
        const char* name;
        engine::ValueMap bad;
        const char* field;       // what a beacon cannot read
        bool sessionUnreadable;  // a session reads only its headcount of these
    };
    const Case cases[] = {
        {"NumericReward", {{"reward", engine::Value(5)}}, "reward", false},
        {"MapSystem", {{"system", engine::ValueMap{{"name", "Stanton"}}}}, "system", false},
        {"NotANumberHeadcount", {{"headcount", engine::Value(NAN)}}, "headcount", true},
        {"CreatedAtBeyondTheRange",
         {{"createdAt", engine::Value(std::int64_t{9'000'000'000'000'000'000})}},
         "createdAt",
         false},
        {"StampBeyondTheRange",
         {{"expiresAt", engine::Timestamp{9'000'000'000'000'000, 0}}},
         "expiresAt",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::ValueMap bad = c.bad;
        bad.emplace("status", "recruiting");
        const std::vector<std::pair<std::string, engine::ValueMap>> docs = {
            {"good-1", {{"status", "recruiting"}, {"role", "Gunner"}}},
            {"bad", bad},
            {"good-2", {{"status", "recruiting"}}},
        };

        auto beacons = listingsOf(snapshotOf("listings", docs));
        ASSERT_EQ(beacons.records.size(), 2u);
        EXPECT_EQ(beacons.records[0].id, "good-1");
        EXPECT_EQ(beacons.records[0].role, "Gunner");
        EXPECT_EQ(beacons.records[1].id, "good-2");
        ASSERT_EQ(beacons.unreadable.size(), 1u);
        EXPECT_EQ(beacons.unreadable[0].id, "bad");
        EXPECT_EQ(beacons.unreadable[0].problem.find(std::string("field \"") + c.field + "\""), 0u)
            << beacons.unreadable[0].problem;

        bad.insert_or_assign("status", "open");
        auto sessions = openMatchesOf(snapshotOf("matches", {{"good", {}}, {"bad", bad}}));
        EXPECT_EQ(sessions.records.size(), c.sessionUnreadable ? 1u : 2u);
        using Unreadable = std::vector<UnreadableDocument>;
        const Unreadable leftOut =
            c.sessionUnreadable ? Unreadable{{"bad", "field \"headcount\": not a finite number"}}
                                : Unreadable{};
        EXPECT_EQ(sessions.unreadable, leftOut);

        bad.insert_or_assign("status", "pending");
        auto requests = requestsOf(snapshotOf("matchRequests", {{"good", {}}, {"bad", bad}}));
        EXPECT_EQ(requests.records.size(), 2u) << "a request reads none of these fields";
        EXPECT_TRUE(requests.unreadable.empty());
    }
}

TEST(SnapshotRecordsTest, RequestsReadTheirStatus) {
    auto requests =
        requestsOf(snapshotOf("matchRequests", {{"R1", {{"status", "approved"}}}})).records;
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].status, MatchRequestStatus::approved);
}

}  // namespace
}  // namespace veltrakin::matchmaking
