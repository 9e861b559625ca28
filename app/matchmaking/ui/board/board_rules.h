// The crew board's rules: the filter edits, what the board shows, its
// sections and their indexing, the segments, the tally, the quota counter,
// the breakpoint, and the board's texts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/l10n/l.h"
#include "app/matchmaking/domain/listing_filter.h"
#include "app/matchmaking/models/listing.h"

namespace veltrakin::matchmaking {

// Upper case with Unicode case mapping, for the texts shown in capitals.
std::string upperText(const std::string& text);

// True for every type but activity.
bool isUrgent(BeaconType type);

// An activity, a language, or a query that is not blank.
bool hasActiveFilter(const ListingFilter& filter);

// Each part: absent when its clear flag is set, else the given value, else
// the current one.
struct FilterEdit {
    std::optional<std::string> activity;
    bool clearActivity = false;
    std::optional<std::string> language;
    bool clearLanguage = false;
    std::optional<std::string> query;
    bool clearQuery = false;
};
ListingFilter copyFilter(const ListingFilter& current, const FilterEdit& edit);

// The filter after the search field's text changed (an empty text clears).
ListingFilter withQuery(const ListingFilter& current, const std::string& text);
// After a tap on the "All" segment (key none) or an activity segment.
ListingFilter withSegmentTapped(const ListingFilter& current,
                                const std::optional<std::string>& key);
// After a tap on a language chip.
ListingFilter withLanguageChipTapped(const ListingFilter& current, const std::string& code);

// Wide above 1000 logical pixels; exactly 1000 is narrow.
inline constexpr double kBreakpoint = 1000;
inline constexpr double kBoardColumnWidth = 420;
bool isWideLayout(double width);

enum class BoardContent { spinner, error, empty, list };
BoardContent boardContent(bool authResolved, bool listingsLoaded, bool listingsError,
                          bool visibleEmpty);
// Only the empty view and the list can be pulled.
bool boardPullable(BoardContent content);

// One item of the sectioned list.
enum class BoardItemKind { priorityHeader, allHeader, card };
struct BoardItem {
    BoardItemKind kind = BoardItemKind::card;
    int count = 0;                  // headers: the cards of the section
    const Listing* card = nullptr;  // cards: into the visible list
};

// Urgent cards under "Priority" (when any), then "All beacons" when both
// kinds are there, then the activity cards; the order of `visible` is kept
// within each section. The items point into `visible`.
std::vector<BoardItem> boardItems(const std::vector<Listing>& visible);
std::vector<BoardItem> boardItemsOf(const std::vector<const Listing*>& visible);
// A pointer to each of the beacons, in their order.
std::vector<const Listing*> pointersTo(const std::vector<Listing>& listings);

struct BoardSegment {
    std::optional<std::string> key;  // none for "All"
    std::string label;               // in capitals
    int count = 0;
    bool selected = false;
};
// "All", then one per taxonomy activity, counted by the board's one filter
// pass (the filter's activity aside); the filter's choice marked.
std::vector<BoardSegment> boardSegmentsOf(const app::L& l, const ListingMatch& match,
                                          const ListingFilter& filter);

struct LanguageChip {
    std::string label;  // "FR", "EN"
    std::string code;   // "fr", "en"
    bool selected = false;
};
std::vector<LanguageChip> languageChips(const ListingFilter& filter);

struct Tally {
    std::string text;                // "No beacon", "1 beacon", "3 beacons"
    std::optional<std::string> sos;  // "2 SOS" when urgent beacons are visible
};
Tally boardTally(const app::L& l, const std::vector<Listing>& visible);
Tally boardTallyOf(const app::L& l, const std::vector<const Listing*>& visible);
inline constexpr const char* kTallySeparator = " · ";

inline constexpr int kBeaconLimit = 1;
struct QuotaCounter {
    std::string text;  // "0/1"
    bool atLimit = false;
};
QuotaCounter quotaCounter(int activeBeaconCount);
bool atBeaconLimit(int activeBeaconCount);
// The counter before Launch; none while nobody is signed in.
std::optional<QuotaCounter> barQuotaCounter(bool signedIn, int activeBeaconCount);
// Launch's tooltip: the quota message at the limit, none below it.
std::optional<std::string> launchTooltip(const app::L& l, int activeBeaconCount);

struct BoardTexts {
    std::string title;
    std::string launch;
    std::string quotaReached;  // tooltip at the limit and the snack bar
    std::string searchHint;
    std::string clear;
    std::string priority;    // in capitals
    std::string allBeacons;  // in capitals
    std::string emptyTitleFiltered;
    std::string emptyTextFiltered;
    std::string emptyTitle;
    std::string emptyText;
    std::string raiseBeacon;
    std::string errorTitle;
    std::string retry;
    std::string selectBeacon;
};
BoardTexts boardTexts(const app::L& l);

// The empty view's title and text for the filter state.
std::string emptyTitle(const app::L& l, bool filterActive);
std::string emptyText(const app::L& l, bool filterActive);

}  // namespace veltrakin::matchmaking
