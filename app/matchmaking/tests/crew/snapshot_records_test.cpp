// Query snapshots to crew records: time stamps to milliseconds, sessions
// kept only while open, and a document that cannot be read left out of its
// snapshot beside the others.
#include "app/matchmaking/data/snapshot_records.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/matchmaking/models/record_error.h"

namespace veltrakin::matchmaking {
namespace {

// Builds a snapshot whose documents keep the given order, each under the path "collection/id" in
// the "[DEFAULT]" app; the pairs are taken by value so each map can be moved in. The tests compare
// records by position, so the record order they expect is this order.
app::firebase::QuerySnapshot snapshotOf(
    const std::string& collection, std::vector<std::pair<std::string, engine::ValueMap>> docs) {
    app::firebase::QuerySnapshot s;
    for (auto& [id, data] : docs) {
        s.docs.emplace_back("[DEFAULT]", collection + "/" + id, std::move(data));
    }
    return s;
}

// Seconds and nanoseconds become milliseconds with the sub-millisecond part dropped:
// {1'700'000'000 s, 999'999'999 ns} gives 1'700'000'000'999, {0, 999'999 ns} gives 0, and {-1 s,
// 500'000'000 ns} gives -1000 + 500 = -500.
TEST(SnapshotRecordsTest, TimeStampsBecomeTruncatedMilliseconds) {
    struct Case {
        engine::Timestamp stamp;
        std::int64_t millis;
    };
    for (const Case& c : std::vector<Case>{{{1'700'000'000, 999'999'999}, 1'700'000'000'999},
                                           {{0, 999'999}, 0},
                                           {{-1, 500'000'000}, -500}}) {
        // No beacon is created before 1970: the stamp before it is an expiry.
        engine::ValueMap doc{{"status", "recruiting"}, {"expiresAt", c.stamp}};
        // A negative creation time falls outside the createdAt bounds (a 1900 creation is left out
        // in the bounds test below), so only expiresAt carries the pre-1970 stamp.
        if (c.millis >= 0) {
            doc.emplace("createdAt", c.stamp);
        }
        // The record's id is checked against the last part of the document path "listings/L1".
        const auto list = listingsOf(snapshotOf("listings", {{"L1", doc}})).records;
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(millisOf(list[0].expiresAt), c.millis);
        if (c.millis >= 0) {
            EXPECT_EQ(millisOf(list[0].createdAt), c.millis);
        }
        EXPECT_EQ(list[0].id, "L1");
    }
}

// "closed" and "Open" are both dropped, so the open test is an exact, case-sensitive match on
// "open". A document with no status is kept, and the two kept records stay in snapshot order.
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
    // Each bad value is not the shape its field needs: a number where text is read, a map for the
    // system, a NaN headcount, and a creation number or an expiry stamp past what a millisecond
    // time can hold.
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
        // The case is const, so it is copied before status is added. None of the bad maps has a
        // status, so emplace always inserts "recruiting".
        engine::ValueMap bad = c.bad;
        bad.emplace("status", "recruiting");
        // The bad document sits between two good ones, so the test shows that neither neighbour is
        // lost and that their order is kept.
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
        // find(...) == 0 requires the problem text to start with `field "<name>"`, not merely
        // contain it.
        EXPECT_EQ(beacons.unreadable[0].problem.find(std::string("field \"") + c.field + "\""), 0u)
            << beacons.unreadable[0].problem;

        // insert_or_assign is needed because status is already set. With emplace the session would
        // keep "recruiting" and be dropped as not open, which would hide whether it was left out
        // as unreadable.
        bad.insert_or_assign("status", "open");
        auto sessions = openMatchesOf(snapshotOf("matches", {{"good", {}}, {"bad", bad}}));
        EXPECT_EQ(sessions.records.size(), c.sessionUnreadable ? 1u : 2u);
        using Unreadable = std::vector<UnreadableDocument>;
        // For sessions the whole problem text is compared, and only the NaN headcount case gives
        // one.
        const Unreadable leftOut =
            c.sessionUnreadable ? Unreadable{{"bad", "field \"headcount\": not a finite number"}}
                                : Unreadable{};
        EXPECT_EQ(sessions.unreadable, leftOut);

        // A pending request reads none of the bad fields, so both documents are kept in every
        // case.
        bad.insert_or_assign("status", "pending");
        auto requests = requestsOf(snapshotOf("matchRequests", {{"good", {}}, {"bad", bad}}));
        EXPECT_EQ(requests.records.size(), 2u) << "a request reads none of these fields";
        EXPECT_TRUE(requests.unreadable.empty());
    }
}

// Values no beacon raised through the back end can hold, which a writer with
// the owner's rights can still put in a document: left out and named, as an
// unreadable one is. The values at the bounds are kept.
TEST(SnapshotRecordsTest, ABeaconOutOfBoundsIsLeftOutAndOneAtTheBoundsKept) {
    // Repeats unit n times. With multi-byte units the byte length exceeds n: 1000 "é" are 2000
    // UTF-8 bytes and are kept, while 501 rockets are left out even though 501 is under 1000.
    // Together these fit a count in UTF-16 code units, since each rocket counts twice (1002).
    const auto text = [](std::size_t n, const char* unit = "x") {
        std::string s;
        for (std::size_t i = 0; i < n; ++i) {
            s += unit;
        }
        return s;
    };
    // Millisecond values. y2100 itself is left out while y2100 - 1 is kept, so the upper bound is
    // exclusive.
    const std::int64_t y1900 = -2208988800000, y9999 = 253370764800000;
    const std::int64_t y2100 = 4102444800000;
    struct Case {
        const char* name;
        const char* field;
        engine::Value value;
        const char* leftOutAs;  // nullptr: kept
    };
    // Headcount is kept at 1 and rejected at 0 and 51. 50.7 is kept, so a fraction just above 50
    // still passes. "soon" is kept as a creation time and 7 is kept as a role. Note and reward are
    // kept at their limits (1000 and 200 characters) and rejected one past them. For system, role,
    // activity and language, only a value one past the limit is shown.
    const Case cases[] = {
        {"NegativeHeadcount", "headcount", engine::Value(std::int64_t{-5}), "headcount"},
        {"HugeHeadcount", "headcount", engine::Value(9223372036854776000.0), "headcount"},
        {"ZeroHeadcount", "headcount", engine::Value(std::int64_t{0}), "headcount"},
        {"FiftyOneSeats", "headcount", engine::Value(std::int64_t{51}), "headcount"},
        {"OneSeat", "headcount", engine::Value(std::int64_t{1}), nullptr},
        {"FiftySeats", "headcount", engine::Value(50.7), nullptr},
        {"CreatedIn1900", "createdAt", engine::Value(y1900), "createdAt"},
        {"CreatedIn1900AsText", "createdAt", engine::Value("1900-01-01T00:00:00Z"), "createdAt"},
        {"CreatedIn9999", "createdAt", engine::Value(y9999), "createdAt"},
        {"CreatedIn2100", "createdAt", engine::Value(y2100), "createdAt"},
        {"CreatedLastMomentOf2099", "createdAt", engine::Value(y2100 - 1), nullptr},
        {"CreationDateNoDate", "createdAt", engine::Value("soon"), nullptr},  // the epoch
        {"MillionCharacterNote", "note", engine::Value(text(1'000'000)), "note"},
        {"NoteOf1001", "note", engine::Value(text(1001)), "note"},
        {"NoteOf1000Accents", "note", engine::Value(text(1000, "é")), nullptr},
        {"NoteOf501Rockets", "note", engine::Value(text(501, "\U0001F680")), "note"},
        {"RewardOf201", "reward", engine::Value(text(201)), "reward"},
        {"RewardOf200Accents", "reward", engine::Value(text(200, "é")), nullptr},
        {"SystemOf101", "system", engine::Value(text(101)), "system"},
        {"RoleOf81", "role", engine::Value(text(81)), "role"},
        {"ActivityOf41", "activity", engine::Value(text(41)), "activity"},
        {"LanguageOf11", "language", engine::Value(text(11)), "language"},
        {"LanguageList", "language", engine::Value(engine::ValueList{"fr", "en"}), "language"},
        {"NoteMap", "note", engine::Value(engine::ValueMap{{"a", "b"}}), "note"},
        {"RoleStamp", "role", engine::Value(engine::Timestamp{1'700'000'000, 0}), "role"},
        {"NumericRole", "role", engine::Value(std::int64_t{7}), nullptr},  // its text form
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::ValueMap bad{{"status", "recruiting"}};
        // Status goes in first. The case's field is then set with insert_or_assign, so it holds
        // the case's value.
        bad.insert_or_assign(c.field, c.value);
        const auto beacons = listingsOf(
            snapshotOf("listings", {{"good", {{"status", "recruiting"}}}, {"odd", bad}}));
        // A kept case must leave both documents as records and none unreadable.
        if (c.leftOutAs == nullptr) {
            EXPECT_EQ(beacons.records.size(), 2u);
            EXPECT_TRUE(beacons.unreadable.empty());
            continue;
        }
        ASSERT_EQ(beacons.records.size(), 1u);
        EXPECT_EQ(beacons.records[0].id, "good");
        ASSERT_EQ(beacons.unreadable.size(), 1u);
        EXPECT_EQ(beacons.unreadable[0].id, "odd");
        EXPECT_EQ(beacons.unreadable[0].problem.find(std::string("field \"") + c.leftOutAs + "\""),
                  0u)
            << beacons.unreadable[0].problem;
    }
}

// The status text "approved" becomes the matching enum value.
TEST(SnapshotRecordsTest, RequestsReadTheirStatus) {
    auto requests =
        requestsOf(snapshotOf("matchRequests", {{"R1", {{"status", "approved"}}}})).records;
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].status, MatchRequestStatus::approved);
}

}  // namespace
}  // namespace veltrakin::matchmaking
