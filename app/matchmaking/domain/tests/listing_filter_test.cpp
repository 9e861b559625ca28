#include "app/matchmaking/domain/listing_filter.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "app/matchmaking/domain/activity_taxonomy.h"
#include "app/matchmaking/domain/unicode_text.h"

namespace veltrakin::matchmaking {
namespace {

constexpr std::int64_t kNow = 1'750'000'000'000;

Listing beacon(std::string id, std::string activity = "autre", std::string language = "fr") {
    Listing l;
    l.id = std::move(id);
    l.activity = std::move(activity);
    l.language = std::move(language);
    l.status = ListingStatus::recruiting;
    l.createdAt = instantFromMillis(kNow - 60'000);
    l.expiresAt = instantFromMillis(kNow + 3'600'000);
    return l;
}

std::vector<std::string> ids(const std::vector<Listing>& listings) {
    std::vector<std::string> out;
    for (const auto& l : listings) {
        out.push_back(l.id);
    }
    return out;
}

std::vector<std::string> visible(const std::vector<Listing>& listings, ListingFilter filter) {
    return ids(matchListings(listings, filter, instantFromMillis(kNow)));
}

using Ids = std::vector<std::string>;

TEST(ListingFilterTest, OnlyActiveBeaconsAreVisible) {
    auto expiringNow = beacon("now");
    expiringNow.expiresAt = instantFromMillis(kNow);
    auto later = beacon("later");
    later.expiresAt = instantFromMillis(kNow + 1);
    auto closed = beacon("closed");
    closed.status = ListingStatus::closed;
    auto inSession = beacon("inSession");
    inSession.status = ListingStatus::inSession;
    EXPECT_EQ(visible({expiringNow, later, closed, inSession}, {}), (Ids{"later"}));
}

TEST(ListingFilterTest, LanguageIsACaseFreeSubstring) {
    std::vector<Listing> all = {beacon("fr", "autre", "fr"), beacon("FR", "autre", "FR"),
                                beacon("both", "autre", "fr/en"), beacon("en", "autre", "en")};
    auto result = visible(all, {.language = "fr"});
    std::sort(result.begin(), result.end());
    EXPECT_EQ(result, (Ids{"FR", "both", "fr"}));
    result = visible(all, {.language = "EN"});
    std::sort(result.begin(), result.end());
    EXPECT_EQ(result, (Ids{"both", "en"}));
}

TEST(ListingFilterTest, ActivityMatchesTheKeyExactly) {
    std::vector<Listing> all = {beacon("cargo", "cargo"), beacon("combat", "combat"),
                                beacon("Cargo", "Cargo")};
    EXPECT_EQ(visible(all, {.activity = "cargo"}), (Ids{"cargo"}));
    // With the activity left out, as the board counts its segments.
    EXPECT_EQ(visible(all, {.activity = std::nullopt}).size(), 3u);
}

TEST(ListingFilterTest, SearchLooksThroughRoleNoteSystemActivityLabelAndLanguage) {
    auto miner = beacon("miner", "industrie");
    miner.role = "Minage";
    auto escort = beacon("escort", "combat");
    escort.role = "Escorte";
    auto noted = beacon("noted");
    noted.note = "Besoin d'un ÉQUIPAGE pour Pyro";
    auto located = beacon("located");
    located.system = "Nyx";
    auto english = beacon("english", "autre", "en");
    std::vector<Listing> all = {miner, escort, noted, located, english};

    struct {
        const char* query;
        Ids expected;
    } const cases[] = {
        {"minage", {"miner"}},
        {"  MINAGE\t", {"miner"}},
        // The second word of the label "Combat / sécurité", typed in either case.
        {"sécurité", {"escort"}},
        {"SÉCURITÉ", {"escort"}},
        {"équipage", {"noted"}},
        {"nyx", {"located"}},
        {"industrie", {"miner"}},
        {"en", {"english"}},
        {"\u00a0nyx\u2003", {"located"}},  // no-break and em spaces around
        {"role", {}},
    };
    for (const auto& c : cases) {
        auto result = visible(all, {.query = c.query});
        std::sort(result.begin(), result.end());
        EXPECT_EQ(result, c.expected) << c.query;
    }
}

TEST(ListingFilterTest, BlankSearchShowsEveryActiveBeacon) {
    std::vector<Listing> all = {beacon("a"), beacon("b")};
    EXPECT_EQ(visible(all, {.query = "   "}).size(), 2u);
    EXPECT_EQ(visible(all, {.query = ""}).size(), 2u);
    EXPECT_EQ(visible(all, {.query = "\u3000"}).size(), 2u);  // ideographic space
}

TEST(ListingFilterTest, SortsByUrgencyThenLatestCreated) {
    auto medical = beacon("medical");
    medical.beaconType = BeaconType::medical;
    auto combat = beacon("combat");
    combat.beaconType = BeaconType::combat;
    combat.createdAt = instantFromMillis(kNow - 1);  // newer than the medical call
    auto transport = beacon("transport");
    transport.beaconType = BeaconType::transport;
    transport.createdAt = instantFromMillis(kNow - 500'000);
    auto newActivity = beacon("newActivity");
    newActivity.createdAt = instantFromMillis(kNow - 2);
    auto oldActivity = beacon("oldActivity");
    oldActivity.createdAt = instantFromMillis(kNow - 900'000);

    std::vector<Listing> input = {oldActivity, newActivity, transport, combat, medical};
    EXPECT_EQ(visible(input, {}),
              (Ids{"medical", "combat", "transport", "newActivity", "oldActivity"}));
    // The input keeps its order.
    EXPECT_EQ(ids(input), (Ids{"oldActivity", "newActivity", "transport", "combat", "medical"}));
}

// The board's one pass: the same visible beacons as matchListings, by
// pointer into the input, and per activity the beacons the filter would show
// with its activity left out.
TEST(ListingFilterTest, OnePassGivesTheVisibleBeaconsAndTheCountsOfEveryActivity) {
    auto urgent = beacon("urgent", "secours", "en");
    urgent.beaconType = BeaconType::medical;
    auto miner = beacon("miner", "industrie");
    miner.role = "Minage";
    auto expired = beacon("expired", "cargo");
    expired.expiresAt = instantFromMillis(kNow);
    const std::vector<Listing> all = {beacon("c1", "cargo"),
                                      beacon("c2", "cargo", "en"),
                                      urgent,
                                      miner,
                                      expired,
                                      beacon("unknown", "nothing-known"),
                                      beacon("autre")};
    const std::vector<ListingFilter> filters = {
        {},
        {.activity = "cargo"},
        {.activity = "nothing-known"},
        {.language = "en"},
        {.activity = "industrie", .query = "min"},
        {.activity = "cargo", .language = "fr", .query = "  CARGO "},
        {.query = "no such text"},
    };
    for (const auto& filter : filters) {
        SCOPED_TRACE(filter.activity.value_or("-") + " " + filter.language.value_or("-") + " " +
                     filter.query.value_or("-"));
        const auto match = matchListingsOnce(all, filter, instantFromMillis(kNow));
        Ids shown;
        for (const Listing* listing : match.visible) {
            ASSERT_GE(listing, all.data());
            ASSERT_LT(listing, all.data() + all.size());
            shown.push_back(listing->id);
        }
        EXPECT_EQ(shown, visible(all, filter));
        // The snapshot's search texts worked out beforehand give the same;
        // texts of another snapshot are left aside.
        const auto texts = searchTexts(all);
        const std::vector<std::string> stale(2, "cargo");
        for (const auto* given : {&texts, &stale}) {
            const auto again = matchListingsOnce(all, filter, instantFromMillis(kNow), given);
            EXPECT_EQ(again.visible, match.visible);
            EXPECT_EQ(again.activityCounts, match.activityCounts);
        }

        ListingFilter anyActivity = filter;
        anyActivity.activity.reset();
        const auto everyActivity = matchListings(all, anyActivity, instantFromMillis(kNow));
        EXPECT_EQ(match.allActivitiesCount, static_cast<int>(everyActivity.size()));
        ASSERT_EQ(match.activityCounts.size(), activities().size());
        for (std::size_t i = 0; i < activities().size(); ++i) {
            const auto expected =
                std::count_if(everyActivity.begin(), everyActivity.end(),
                              [&](const Listing& l) { return l.activity == activities()[i].key; });
            EXPECT_EQ(match.activityCounts[i], expected) << activities()[i].key;
        }
    }
}

TEST(UnicodeTextTest, LowerAndTrimFollowUnicode) {
    EXPECT_EQ(unicodeLower("ÉTÉ ΣΟΦΙΑ Дом"), "été σοφια дом");
    EXPECT_EQ(unicodeTrim("\u2028\u00a0 x y \u205f"), "x y");
}

}  // namespace
}  // namespace veltrakin::matchmaking
