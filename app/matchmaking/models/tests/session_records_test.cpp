// Sessions, join requests and join replies.
#include <gtest/gtest.h>

#include <cmath>

#include "app/matchmaking/models/join_result.h"
#include "app/matchmaking/models/match.h"
#include "app/matchmaking/models/match_request.h"
#include "app/matchmaking/models/record_error.h"

namespace veltrakin::matchmaking {
namespace {

using engine::ValueList;
using engine::ValueMap;
using Uids = std::vector<std::string>;

// A session defaults to status "open" and headcount 0, where a beacon's headcount defaults to 2.
TEST(MatchTest, EmptyDocumentHasEveryDefault) {
    auto m = Match::fromMap("M1", {});
    EXPECT_EQ(m.id, "M1");
    EXPECT_EQ(m.listingId, "");
    EXPECT_EQ(m.posterUid, "");
    EXPECT_TRUE(m.memberUids.empty());
    EXPECT_EQ(m.voiceChannelId, "");
    EXPECT_EQ(m.status, "open");
    EXPECT_EQ(m.headcount, 0);
    EXPECT_EQ(m.listingStatus, std::nullopt);
}

TEST(MatchTest, MembersKeepTheirTextsInOrder) {
    // Non-text members are dropped and the rest keep their order, so a, 3, b gives a, b.
    EXPECT_EQ(Match::fromMap("M", {{"memberUids", ValueList{"a", 3, "b"}}}).memberUids,
              (Uids{"a", "b"}));
    // A memberUids value that is no list gives no members.
    EXPECT_TRUE(Match::fromMap("M", {{"memberUids", "a"}}).memberUids.empty());
}

TEST(MatchTest, HeadcountReadsLikeABeaconsButDefaultsToZero) {
    // Text is no number, so "3" falls to the default 0; 4.7 truncates to 4, and NaN raises as it
    // does for a beacon.
    EXPECT_EQ(Match::fromMap("M", {{"headcount", "3"}}).headcount, 0);
    EXPECT_EQ(Match::fromMap("M", {{"headcount", 4.7}}).headcount, 4);
    EXPECT_THROW(Match::fromMap("M", {{"headcount", std::nan("")}}), RecordFormatError);
}

TEST(MatchTest, ListingStatusOnlyFromText) {
    // Unlike fields read with readText, a non-text listingStatus is dropped rather than turned
    // into "5".
    EXPECT_EQ(Match::fromMap("M", {{"listingStatus", 5}}).listingStatus, std::nullopt);
    EXPECT_EQ(Match::fromMap("M", {{"listingStatus", "closed"}}).listingStatus, "closed");
}

struct SeatCase {
    const char* name;
    ValueMap doc;
    bool freeSeat;
    bool inSession;
};

class MatchSeatTest : public ::testing::TestWithParam<SeatCase> {};

// Both predicates run on the same session, so each case fixes them together.
TEST_P(MatchSeatTest, FreeSeatAndInSession) {
    const auto& c = GetParam();
    auto m = Match::fromMap("M", c.doc);
    EXPECT_EQ(m.hasFreeSeat(), c.freeSeat);
    EXPECT_EQ(m.isInSession(), c.inSession);
}

// SeatLeft has headcount 3 and 2 members, so a seat is free. Full has 2 of 2 and no mirrored
// status, so it has no seat and is in session. A mirrored status other than "inSession" makes a
// full session not in session. A mirrored "inSession" holds even with free seats.
const SeatCase kSeatCases[] = {
    {"ZeroSeatsWithoutMirrorIsInSession", {{"memberUids", ValueList{"a"}}}, false, true},
    {"ZeroSeatsRecruitingIsNot",
     {{"memberUids", ValueList{"a"}}, {"listingStatus", "recruiting"}},
     false,
     false},
    {"NegativeSeatsNeverFree", {{"headcount", -1}}, false, true},
    {"SeatLeft", {{"headcount", 3}, {"memberUids", ValueList{"a", "b"}}}, true, false},
    {"Full", {{"headcount", 2}, {"memberUids", ValueList{"a", "b"}}}, false, true},
    {"MirrorInSessionWithSeats", {{"headcount", 4}, {"listingStatus", "inSession"}}, true, true},
    {"FullButMirrorClosed",
     {{"headcount", 1}, {"memberUids", ValueList{"a"}}, {"listingStatus", "closed"}},
     false,
     false},
    {"FullButOtherMirrorText",
     {{"headcount", 1}, {"memberUids", ValueList{"a"}}, {"listingStatus", "whatever"}},
     false,
     false},
};

INSTANTIATE_TEST_SUITE_P(Cases, MatchSeatTest, ::testing::ValuesIn(kSeatCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MatchRequestTest, ReadsFieldsAndStatus) {
    auto r = MatchRequest::fromMap("R1", {{"listingId", "L"},
                                          {"requesterUid", "u2"},
                                          {"requesterUsername", "pilot"},
                                          {"posterUid", "u1"},
                                          {"status", "approved"}});
    // posterUid is ignored because a MatchRequest has no such field, so the whole record still
    // equals the five listed values.
    EXPECT_EQ(r, (MatchRequest{"R1", "L", "u2", "pilot", MatchRequestStatus::approved}));

    struct {
        engine::Value status;
        MatchRequestStatus expected;
    } const cases[] = {
        {"denied", MatchRequestStatus::denied},   {"expired", MatchRequestStatus::expired},
        {nullptr, MatchRequestStatus::pending},   {"APPROVED", MatchRequestStatus::pending},
        {"pending", MatchRequestStatus::pending}, {7, MatchRequestStatus::pending},
    };
    for (const auto& c : cases) {
        // The streamed debug string names the failing status value.
        EXPECT_EQ(MatchRequest::fromMap("R", {{"status", c.status}}).status, c.expected)
            << engine::toDebugString(c.status);
    }
    // An absent status reads as null and so as pending.
    EXPECT_EQ(MatchRequest::fromMap("R", {}).status, MatchRequestStatus::pending);
}

// A join reply's outcome must match exactly; an unknown, non-text, wrongly cased or absent outcome
// reads as full. The voice channel is kept only as non-empty text.
TEST(JoinResultTest, OutcomeAndChannel) {
    struct {
        ValueMap reply;
        JoinResult expected;
    } const cases[] = {
        {{{"outcome", "channelReady"}, {"voiceChannelId", "123"}},
         {JoinOutcome::channelReady, "123"}},
        {{{"outcome", "channelReady"}, {"voiceChannelId", ""}},
         {JoinOutcome::channelReady, std::nullopt}},
        {{{"outcome", "requestSent"}, {"voiceChannelId", 5}},
         {JoinOutcome::requestSent, std::nullopt}},
        {{{"outcome", "full"}}, {JoinOutcome::full, std::nullopt}},
        {{{"outcome", 1}}, {JoinOutcome::full, std::nullopt}},
        {{{"outcome", "ChannelReady"}}, {JoinOutcome::full, std::nullopt}},
        {{}, {JoinOutcome::full, std::nullopt}},
    };
    for (const auto& c : cases) {
        // The reply's debug string names the failing case.
        EXPECT_EQ(JoinResult::fromMap(c.reply), c.expected) << engine::toDebugString(c.reply);
    }
}

// The enum names are the exact texts that fromMap matches against.
TEST(EnumNamesTest, NamesAreTheBackEndsTexts) {
    EXPECT_EQ(nameOf(JoinOutcome::channelReady), "channelReady");
    EXPECT_EQ(nameOf(MatchRequestStatus::expired), "expired");
}

}  // namespace
}  // namespace veltrakin::matchmaking
