/*
 * Checks how Listing::fromMap reads a beacon document. It covers defaults for absent or null
 * fields, text forms of non-text values, the legacy open flag and case-sensitive enum texts. It
 * also covers headcount truncation and saturation, time parsing, and which malformed values raise
 * RecordFormatError naming which field. Read cases run through one parameterised test and reject
 * cases through another.
 */
#include "app/matchmaking/models/listing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "app/matchmaking/models/record_error.h"

namespace veltrakin::matchmaking {
namespace {

using engine::Value;
using engine::ValueMap;

constexpr std::int64_t kFarFuture = 4102444800000;  // 2100-01-01T00:00:00Z

// One read case holds a document and the checks to run on the Listing built from it; name becomes
// the test name.
struct ReadCase {
    const char* name;
    ValueMap doc;
    std::function<void(const Listing&)> check;
};

class ListingReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ListingReadTest, Reads) {
    const auto& c = GetParam();
    // Every read case uses the id "L1", so only the document varies.
    c.check(Listing::fromMap("L1", c.doc));
}

const ReadCase kReadCases[] = {
    {"EmptyDocumentHasEveryDefault",
     {},
     [](const Listing& l) {
         EXPECT_EQ(l.id, "L1");
         EXPECT_EQ(l.posterUid, "");
         EXPECT_EQ(l.activity, "autre");
         EXPECT_EQ(l.role, "");
         EXPECT_EQ(l.language, "");
         EXPECT_EQ(l.beaconType, BeaconType::activity);
         EXPECT_EQ(l.reward, std::nullopt);
         EXPECT_EQ(l.headcount, 2);
         EXPECT_EQ(l.system, std::nullopt);
         EXPECT_EQ(l.note, "");
         // With neither status nor open, the beacon reads as closed.
         EXPECT_EQ(l.status, ListingStatus::closed);
         // createdAt has no fallback, so it reads as the epoch; expiresAt falls back to
         // kUnknownExpiry.
         EXPECT_EQ(millisOf(l.createdAt), 0);
         EXPECT_EQ(l.expiresAt, kUnknownExpiry);
         EXPECT_FALSE(l.requiresApproval);
     }},
    {"NullsReadAsDefaults",
     {{"posterUid", nullptr},
      {"activity", nullptr},
      {"reward", nullptr},
      {"system", nullptr},
      {"headcount", nullptr},
      {"expiresAt", nullptr}},
     [](const Listing& l) {
         // Null behaves exactly like an absent key, since fieldOf already returns null for one.
         EXPECT_EQ(l.posterUid, "");
         EXPECT_EQ(l.activity, "autre");
         EXPECT_EQ(l.reward, std::nullopt);
         EXPECT_EQ(l.system, std::nullopt);
         EXPECT_EQ(l.headcount, 2);
         EXPECT_EQ(l.expiresAt, kUnknownExpiry);
     }},
    {"OtherValuesReadInTextForm",
     {{"posterUid", 42}, {"role", true}, {"note", 1.5}, {"language", 3.0}},
     [](const Listing& l) {
         // An integer uid or a boolean role is not rejected; it reads as its decimal or true/false
         // text.
         EXPECT_EQ(l.posterUid, "42");
         EXPECT_EQ(l.role, "true");
         // Reals keep a fraction digit in text form: 1.5 stays "1.5" and 3.0 becomes "3.0", not
         // "3".
         EXPECT_EQ(l.note, "1.5");
         EXPECT_EQ(l.language, "3.0");
     }},
    {"LegacyOpenTrueIsRecruiting",
     {{"open", true}},
     [](const Listing& l) { EXPECT_EQ(l.status, ListingStatus::recruiting); }},
    {"LegacyOpenFalseIsClosed",
     {{"open", false}},
     [](const Listing& l) { EXPECT_EQ(l.status, ListingStatus::closed); }},
    {"LegacyOpenTextIsClosed",
     {{"open", "true"}},
     [](const Listing& l) { EXPECT_EQ(l.status, ListingStatus::closed); }},
    {"CapitalisedStatusFallsToLegacyRule",
     {{"status", "Recruiting"}, {"open", true}},
     [](const Listing& l) { EXPECT_EQ(l.status, ListingStatus::recruiting); }},
    {"CapitalisedStatusWithoutOpenIsClosed",
     {{"status", "Recruiting"}},
     [](const Listing& l) { EXPECT_EQ(l.status, ListingStatus::closed); }},
    {"StatusBeatsLegacyOpen",
     {{"status", "inSession"}, {"open", true}},
     [](const Listing& l) { EXPECT_EQ(l.status, ListingStatus::inSession); }},
    {"MedicalIsMostUrgent",
     {{"beaconType", "medical"}},
     [](const Listing& l) {
         // Urgency ranks medical 3, combat 2, transport 1 and plain activity 0.
         EXPECT_EQ(l.beaconType, BeaconType::medical);
         EXPECT_EQ(l.urgency(), 3);
     }},
    {"CombatAndTransport",
     {{"beaconType", "combat"}},
     [](const Listing& l) { EXPECT_EQ(l.urgency(), 2); }},
    {"Transport",
     {{"beaconType", "transport"}},
     [](const Listing& l) { EXPECT_EQ(l.urgency(), 1); }},
    {"CapitalisedTypeIsActivity",
     {{"beaconType", "Medical"}},
     [](const Listing& l) {
         // Type texts match case-sensitively, so "Medical" is an ordinary activity.
         EXPECT_EQ(l.beaconType, BeaconType::activity);
         EXPECT_EQ(l.urgency(), 0);
     }},
    {"UnknownOrNumericTypeIsActivity",
     {{"beaconType", 3}},
     [](const Listing& l) { EXPECT_EQ(l.beaconType, BeaconType::activity); }},
    {"HeadcountTruncates",
     {{"headcount", 3.9}},
     [](const Listing& l) { EXPECT_EQ(l.headcount, 3); }},
    {"NegativeHeadcountTruncatesTowardZero",
     {{"headcount", -3.9}},
     [](const Listing& l) { EXPECT_EQ(l.headcount, -3); }},
    {"HeadcountTextIsDefault",
     {{"headcount", "4"}},
     [](const Listing& l) { EXPECT_EQ(l.headcount, 2); }},
    {"HugeHeadcountSaturates",
     {{"headcount", 1e300}},
     [](const Listing& l) { EXPECT_EQ(l.headcount, std::numeric_limits<std::int64_t>::max()); }},
    {"HugeNegativeHeadcountSaturates",
     {{"headcount", -1e300}},
     [](const Listing& l) { EXPECT_EQ(l.headcount, std::numeric_limits<std::int64_t>::min()); }},
    {"TwoTo63Saturates",
     {{"headcount", 9223372036854775808.0}},
     [](const Listing& l) { EXPECT_EQ(l.headcount, std::numeric_limits<std::int64_t>::max()); }},
    {"RewardAndSystemTexts",
     {{"reward", "50k aUEC"}, {"system", "Stanton"}},
     [](const Listing& l) {
         // reward and system are kept only when they are texts; other kinds raise, as the reject
         // cases show.
         EXPECT_EQ(l.reward, "50k aUEC");
         EXPECT_EQ(l.system, "Stanton");
     }},
    {"ExpiryTextThatIsNoDateNeverExpires",
     {{"status", "recruiting"}, {"expiresAt", "soon"}},
     [](const Listing& l) {
         // An expiry that does not parse becomes kUnknownExpiry, so a recruiting beacon stays
         // active even at the far-future instant.
         EXPECT_EQ(l.expiresAt, kUnknownExpiry);
         EXPECT_TRUE(l.isActiveAt(instantFromMillis(kFarFuture)));
     }},
    {"CreatedTextThatIsNoDateIsTheEpoch",
     {{"createdAt", "yesterday"}},
     [](const Listing& l) { EXPECT_EQ(millisOf(l.createdAt), 0); }},
    {"UtcText",
     {{"expiresAt", "2025-06-01T12:00:00Z"}},
     [](const Listing& l) { EXPECT_EQ(millisOf(l.expiresAt), 1748779200000); }},
    {"OffsetTextIsConvertedToUtc",
     {{"expiresAt", "2025-06-01T14:00:00.250+02:00"}},
     [](const Listing& l) { EXPECT_EQ(millisOf(l.expiresAt), 1748779200250); }},
    {"IntegerMilliseconds",
     {{"createdAt", 1700000000999}, {"expiresAt", -5}},
     [](const Listing& l) {
         // Integer times are milliseconds taken as they are, negative ones included.
         EXPECT_EQ(millisOf(l.createdAt), 1700000000999);
         EXPECT_EQ(millisOf(l.expiresAt), -5);
     }},
    {"IntegerAtTheRangeLimit",
     {{"expiresAt", std::int64_t{8'640'000'000'000'000}}},
     [](const Listing& l) { EXPECT_EQ(millisOf(l.expiresAt), 8'640'000'000'000'000); }},
    {"FirestoreTimestampTruncatesToMilliseconds",
     {{"expiresAt", engine::Timestamp{1'700'000'000, 999'999'999}}},
     [](const Listing& l) { EXPECT_EQ(millisOf(l.expiresAt), 1'700'000'000'999); }},
    {"RealTimeValueFallsBack",
     {{"expiresAt", 1.7e12}},
     [](const Listing& l) { EXPECT_EQ(l.expiresAt, kUnknownExpiry); }},
    {"ApprovalOnlyForTrue",
     {{"requiresApproval", true}},
     [](const Listing& l) { EXPECT_TRUE(l.requiresApproval); }},
    {"ApprovalTextIsFalse",
     {{"requiresApproval", "true"}},
     [](const Listing& l) { EXPECT_FALSE(l.requiresApproval); }},
};

// The name lambda turns each case's name into the test's name; gtest needs these names unique and
// made only of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ListingReadTest, ::testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct RejectCase {
    const char* name;
    ValueMap doc;
    // The field that the raised RecordFormatError must name.
    const char* field;
};

class ListingRejectTest : public ::testing::TestWithParam<RejectCase> {};

TEST_P(ListingRejectTest, Raises) {
    const auto& c = GetParam();
    try {
        Listing::fromMap("L1", c.doc);
        // Reached only when fromMap returns normally; an exception of another type escapes the
        // catch and fails the test too.
        FAIL() << "no error";
    } catch (const RecordFormatError& e) {
        // Only the field name is compared, not the message text.
        EXPECT_EQ(e.field(), c.field);
    }
}

// Each case holds one bad field: a non-text reward or system, a non-finite headcount, or an
// integer time one millisecond beyond the range either way.
const RejectCase kRejectCases[] = {
    {"NumericReward", {{"reward", 5}}, "reward"},
    {"ListSystem", {{"system", engine::ValueList{"Stanton"}}}, "system"},
    {"BooleanSystem", {{"system", true}}, "system"},
    {"NotANumberHeadcount", {{"headcount", std::nan("")}}, "headcount"},
    {"InfiniteHeadcount", {{"headcount", -std::numeric_limits<double>::infinity()}}, "headcount"},
    {"IntegerTimeBeyondRange", {{"createdAt", std::int64_t{8'640'000'000'000'001}}}, "createdAt"},
    {"NegativeIntegerTimeBeyondRange",
     {{"expiresAt", std::int64_t{-8'640'000'000'000'001}}},
     "expiresAt"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ListingRejectTest, ::testing::ValuesIn(kRejectCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ListingTest, ActiveOnlyWhileRecruitingAndStrictlyBeforeExpiry) {
    // With expiresAt at 1000 ms the beacon is active at 999 but not at 1000, since expiry is a
    // strict bound. A recruiting status is needed too, so inSession is inactive even at 0.
    auto l = Listing::fromMap("L", {{"status", "recruiting"}, {"expiresAt", 1000}});
    EXPECT_TRUE(l.isActiveAt(instantFromMillis(999)));
    EXPECT_FALSE(l.isActiveAt(instantFromMillis(1000)));
    l.status = ListingStatus::inSession;
    EXPECT_FALSE(l.isActiveAt(instantFromMillis(0)));
}

}  // namespace
}  // namespace veltrakin::matchmaking
