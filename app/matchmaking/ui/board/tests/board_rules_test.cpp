// The board's rules: layout, content, sections and their indexing, filters,
// segments, the tally and the quota counter.
#include <gtest/gtest.h>

#include "app/l10n/l.h"
#include "app/matchmaking/ui/board/board_rules.h"
#include "board_test_support.h"

namespace veltrakin::matchmaking {
namespace {

using testing::beacon;

// English texts, shared by the tests that compare English wording.
const app::L& en() {
    return app::lookupL("en");
}

// The cut is strictly greater than 1000: 1000 is still narrow and 1001 is wide.
TEST(BoardLayout, WideOnlyAboveOneThousand) {
    EXPECT_FALSE(isWideLayout(1000));
    EXPECT_TRUE(isWideLayout(1001));
    EXPECT_FALSE(isWideLayout(900));
    EXPECT_EQ(kBoardColumnWidth, 420);
}

// Arguments are auth, loaded, error and empty, in that order. The table shows a spinner unless
// both auth and loaded hold, even when an error is set. After that, the error wins over any
// beacons, and only then do empty and list split. Pull-to-refresh is offered for empty and list
// alone.
TEST(BoardContent, SpinnerThenErrorThenEmptyOrList) {
    struct Case {
        bool auth, loaded, error, empty;
        BoardContent expected;
    };
    for (const auto& c : std::vector<Case>{
             {false, true, false, false, BoardContent::spinner},
             {true, false, false, false, BoardContent::spinner},
             {false, false, true, false, BoardContent::spinner},
             {true, true, true, false, BoardContent::error},  // error even with beacons
             {true, true, false, true, BoardContent::empty},
             {true, true, false, false, BoardContent::list},
         }) {
        EXPECT_EQ(boardContent(c.auth, c.loaded, c.error, c.empty), c.expected);
    }
    EXPECT_TRUE(boardPullable(BoardContent::empty));
    EXPECT_TRUE(boardPullable(BoardContent::list));
    EXPECT_FALSE(boardPullable(BoardContent::spinner));
    EXPECT_FALSE(boardPullable(BoardContent::error));
}

// Each item as a letter: P priority header (count), A all header (count),
// or the card's id.
std::vector<std::string> describe(const std::vector<BoardItem>& items) {
    std::vector<std::string> out;
    for (const auto& item : items) {
        switch (item.kind) {
            case BoardItemKind::priorityHeader:
                out.push_back("P" + std::to_string(item.count));
                break;
            case BoardItemKind::allHeader:
                out.push_back("A" + std::to_string(item.count));
                break;
            case BoardItemKind::card:
                out.push_back(item.card->id);
                break;
        }
    }
    return out;
}

// Only activity beacons give no headers. Only urgent beacons give the priority header alone. A mix
// gives both headers, each with its count. An empty list gives no items.
TEST(BoardSections, HeadersAndIndicesForEachMix) {
    using S = std::vector<std::string>;
    const auto a1 = beacon("a1");
    const auto a2 = beacon("a2");
    const auto m = beacon("m", BeaconType::medical);
    const auto t = beacon("t", BeaconType::transport);
    struct Case {
        std::vector<Listing> visible;
        S expected;
    };
    for (const auto& c : std::vector<Case>{
             {{a1, a2}, S{"a1", "a2"}},
             {{m, t}, S{"P2", "m", "t"}},
             {{m, t, a1, a2}, S{"P2", "m", "t", "A2", "a1", "a2"}},
             {{m, a1}, S{"P1", "m", "A1", "a1"}},
             {{}, S{}},
         }) {
        EXPECT_EQ(describe(boardItems(c.visible)), c.expected);
    }
}

TEST(BoardSections, KeepTheVisibleOrderWithinASection) {
    // The state's order decides; the sections only split it.
    const std::vector<Listing> visible{beacon("c", BeaconType::combat), beacon("x"),
                                       beacon("t", BeaconType::transport), beacon("y")};
    // Combat and transport both go to the priority section, keeping c before t; x and y follow
    // under the all header.
    EXPECT_EQ(describe(boardItems(visible)),
              (std::vector<std::string>{"P2", "c", "t", "A2", "x", "y"}));
}

// A query made only of spaces, or empty, is not active. Any set activity or language, or a query
// with a non-space character, is.
TEST(BoardFilter, ActiveOnlyForAPartOrANonBlankQuery) {
    EXPECT_FALSE(hasActiveFilter({}));
    EXPECT_FALSE(hasActiveFilter({.query = "   "}));
    EXPECT_FALSE(hasActiveFilter({.query = ""}));
    EXPECT_TRUE(hasActiveFilter({.query = " x "}));
    EXPECT_TRUE(hasActiveFilter({.activity = "cargo"}));
    EXPECT_TRUE(hasActiveFilter({.language = "fr"}));
}

// Fields are activity, language and query, in that order. A clear flag wins over a value given for
// the same field. A given value wins over the current one, and an empty edit returns the current
// filter unchanged.
TEST(BoardFilter, CopyTakesClearThenGivenThenCurrent) {
    const ListingFilter current{"cargo", "fr", "min"};
    EXPECT_EQ(copyFilter(current, {}), current);
    EXPECT_EQ(copyFilter(current, {.activity = "combat"}), (ListingFilter{"combat", "fr", "min"}));
    EXPECT_EQ(copyFilter(current, {.activity = "combat", .clearActivity = true}),
              (ListingFilter{std::nullopt, "fr", "min"}));
    EXPECT_EQ(copyFilter(current, {.clearLanguage = true, .clearQuery = true}),
              (ListingFilter{"cargo", std::nullopt, std::nullopt}));
}

TEST(BoardFilter, ControlsEditTheirPart) {
    const ListingFilter current{"cargo", "fr", "min"};
    // Typed text is kept as typed; the empty text clears.
    EXPECT_EQ(withQuery(current, " Min ").query, " Min ");
    EXPECT_EQ(withQuery(current, "").query, std::nullopt);
    // A selected segment clears, another replaces, "All" clears.
    EXPECT_EQ(withSegmentTapped(current, "cargo").activity, std::nullopt);
    EXPECT_EQ(withSegmentTapped(current, "combat").activity, "combat");
    EXPECT_EQ(withSegmentTapped(current, std::nullopt).activity, std::nullopt);
    // Chips: replace the other language, or deselect.
    EXPECT_EQ(withLanguageChipTapped(current, "en").language, "en");
    EXPECT_EQ(withLanguageChipTapped(current, "fr").language, std::nullopt);
    // With French selected, two chips come back; the first is French, labelled in capitals and
    // selected, and the second is not.
    const auto chips = languageChips(current);
    ASSERT_EQ(chips.size(), 2u);
    EXPECT_TRUE(chips[0].selected);
    EXPECT_EQ(chips[0].label, "FR");
    EXPECT_FALSE(chips[1].selected);
}

// With the cargo filter set, All still counts all 4 beacons, so the counts do not narrow by the
// chosen activity. Besides All there are six activity segments, which share only 3 beacons,
// because "inconnue" matches none of them. Cargo, at index 2, counts 2 and is the marked one. All
// is marked only when no activity is chosen.
TEST(BoardSegments, CountFromTheListWithoutTheActivityAndMarkTheChoice) {
    const std::vector<Listing> all{
        beacon("1", BeaconType::activity, "cargo"), beacon("2", BeaconType::activity, "cargo"),
        beacon("3", BeaconType::activity, "combat"), beacon("4", BeaconType::activity, "inconnue")};
    // Beacons created at the instant the board is drawn are all active.
    const Instant now = instantFromMillis(0);
    const ListingFilter cargo{.activity = "cargo"};
    const auto segments = boardSegmentsOf(en(), matchListingsOnce(all, cargo, now), cargo);
    ASSERT_EQ(segments.size(), 7u);
    EXPECT_EQ(segments[0].label, "ALL");
    EXPECT_EQ(segments[0].count, 4);  // the unknown key counts under All only
    EXPECT_FALSE(segments[0].selected);
    std::vector<std::string> labels;
    int total = 0;
    for (std::size_t i = 1; i < segments.size(); ++i) {
        labels.push_back(segments[i].label);
        total += segments[i].count;
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"COMBAT", "CARGO", "INDUSTRIE", "SECOURS",
                                                "EXPLORATION", "AUTRE"}));
    EXPECT_EQ(total, 3);
    EXPECT_EQ(segments[2].count, 2);
    EXPECT_TRUE(segments[2].selected);
    const auto any = matchListingsOnce(all, {}, now);
    EXPECT_EQ(boardSegmentsOf(app::lookupL("fr"), any, {})[0].label, "TOUT");
    EXPECT_TRUE(boardSegmentsOf(app::lookupL("es"), any, {})[0].selected);
}

// The words follow the count: zero, one or more. The SOS part exists only when some beacon is
// urgent, and it counts them. Other languages give their own phrases.
TEST(BoardTally, WordsForZeroOneAndMoreAndTheSosPart) {
    const auto medical = beacon("m", BeaconType::medical);
    const auto calm = beacon("a");
    struct Case {
        std::vector<Listing> visible;
        std::string text;
        std::optional<std::string> sos;
    };
    for (const auto& c : std::vector<Case>{
             {{}, "No beacon", std::nullopt},
             {{calm}, "1 beacon", std::nullopt},
             {{calm, medical}, "2 beacons", "1 SOS"},
             {{medical, medical, calm}, "3 beacons", "2 SOS"},
         }) {
        const auto tally = boardTally(en(), c.visible);
        EXPECT_EQ(tally.text, c.text);
        EXPECT_EQ(tally.sos, c.sos);
    }
    EXPECT_EQ(boardTally(app::lookupL("de"), {}).text, "Kein Signal");
    EXPECT_EQ(boardTally(app::lookupL("fr"), {calm}).text, "1 balise");
    EXPECT_EQ(boardTally(app::lookupL("es"), {calm, calm}).text, "2 balizas");
    EXPECT_EQ(boardTally(app::lookupL("de"), {calm, calm}).text, "2 Signale");
}

// The limit is 1: the text is "count/1", and at or above the limit the counter is at its limit and
// launching gets a tooltip. The bar shows no counter when its first argument is false.
TEST(BoardQuota, CounterAndLimit) {
    struct Case {
        int count;
        std::string text;
        bool atLimit;
    };
    for (const auto& c : std::vector<Case>{{0, "0/1", false}, {1, "1/1", true}, {2, "2/1", true}}) {
        const auto counter = quotaCounter(c.count);
        EXPECT_EQ(counter.text, c.text);
        EXPECT_EQ(counter.atLimit, c.atLimit);
        EXPECT_EQ(launchTooltip(en(), c.count).has_value(), c.atLimit);
    }
    EXPECT_EQ(barQuotaCounter(false, 1), std::nullopt);
    EXPECT_EQ(barQuotaCounter(true, 0)->text, "0/1");
    EXPECT_EQ(launchTooltip(app::lookupL("fr"), 1), "Maximum de balises atteint (1)");
}

// Capitals keep accented letters such as Ä, while the title keeps its own case.
TEST(BoardTexts, CapitalsWithUnicodeCaseMapping) {
    EXPECT_EQ(boardTexts(app::lookupL("fr")).allBeacons, "TOUTES LES BALISES");
    EXPECT_EQ(boardTexts(app::lookupL("de")).priority, "PRIORITÄT");
    EXPECT_EQ(boardTexts(app::lookupL("es")).title, "Tripulación");
    EXPECT_EQ(emptyTitle(en(), true), "No beacon for these filters");
    EXPECT_EQ(emptyTitle(en(), false), "No active beacon");
    EXPECT_EQ(boardTexts(app::lookupL("de")).selectBeacon, "Wähle ein Signal");
}

}  // namespace
}  // namespace veltrakin::matchmaking
