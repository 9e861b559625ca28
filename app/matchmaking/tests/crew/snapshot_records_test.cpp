// Query snapshots to crew records: time stamps to milliseconds, sessions
// kept only while open, and a document that cannot be read failing its
// whole snapshot.
#include "app/matchmaking/data/snapshot_records.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/matchmaking/models/record_error.h"

namespace veltrakin::matchmaking {
namespace {

platform::firebase::QuerySnapshot snapshotOf(
    const std::string& collection, std::vector<std::pair<std::string, engine::ValueMap>> docs) {
    platform::firebase::QuerySnapshot s;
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
        auto list = listingsOf(snapshotOf(
            "listings",
            {{"L1", {{"status", "recruiting"}, {"createdAt", c.stamp}, {"expiresAt", c.stamp}}}}));
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(millisOf(list[0].expiresAt), c.millis);
        EXPECT_EQ(millisOf(list[0].createdAt), c.millis);
        EXPECT_EQ(list[0].id, "L1");
    }
}

TEST(SnapshotRecordsTest, AStampBeyondTheInstantRangeFailsTheSnapshot) {
    engine::ValueMap data{{"expiresAt", engine::Timestamp{9'000'000'000'000'000, 0}}};
    EXPECT_THROW(listingsOf(snapshotOf("listings", {{"L1", data}})), RecordFormatError);
}

TEST(SnapshotRecordsTest, OnlyOpenSessionsAreKeptAndAMissingStatusReadsOpen) {
    auto list = openMatchesOf(snapshotOf("matches", {
                                                        {"closed", {{"status", "closed"}}},
                                                        {"none", {}},
                                                        {"open", {{"status", "open"}}},
                                                        {"Open", {{"status", "Open"}}},
                                                    }));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].id, "none");
    EXPECT_EQ(list[1].id, "open");
}

TEST(SnapshotRecordsTest, ADocumentThatCannotBeReadFailsItsSnapshot) {
    EXPECT_THROW(
        listingsOf(snapshotOf("listings", {{"good", {}}, {"bad", {{"reward", engine::Value(5)}}}})),
        RecordFormatError);
    EXPECT_THROW(
        openMatchesOf(snapshotOf("matches", {{"bad", {{"headcount", engine::Value(NAN)}}}})),
        RecordFormatError);
    auto requests = requestsOf(snapshotOf("matchRequests", {{"R1", {{"status", "approved"}}}}));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].status, MatchRequestStatus::approved);
}

}  // namespace
}  // namespace veltrakin::matchmaking
