/*
 * Pure rules behind the crew board: they derive the next filter from a tap or a search edit,
 * choose what the board shows, split the visible beacons into the sectioned item list, and build
 * the segments, chips, tally, quota counter and localized texts. No function here keeps state;
 * each result comes from its arguments, the activity taxonomy and the language picker. The vector
 * overloads wrap their input through pointersTo, so the items they return point into the caller's
 * vector, which must outlive them.
 */
#include "app/matchmaking/ui/board/board_rules.h"

#include <QString>
#include <algorithm>

#include "app/l10n/texts.h"
#include "app/matchmaking/domain/activity_taxonomy.h"
#include "app/matchmaking/domain/unicode_text.h"

namespace veltrakin::matchmaking {

using app::pickText;

// Goes through QString so the case mapping is Unicode-aware rather than byte-wise, then re-encodes
// the result as UTF-8.
std::string upperText(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))
        .toUpper()
        .toStdString();
}

bool isUrgent(BeaconType type) {
    return type != BeaconType::activity;
}

// A query of only whitespace does not count, so a blank search never switches to the filtered
// wording.
bool hasActiveFilter(const ListingFilter& filter) {
    return filter.activity.has_value() || filter.language.has_value() ||
           (filter.query.has_value() && !unicodeTrim(*filter.query).empty());
}

ListingFilter copyFilter(const ListingFilter& current, const FilterEdit& edit) {
    // Precedence per part: the clear flag beats a given value, which beats the current one; an
    // edit that sets nothing returns the current filter unchanged.
    const auto part = [](bool clear, const std::optional<std::string>& given,
                         const std::optional<std::string>& now) -> std::optional<std::string> {
        if (clear) {
            return std::nullopt;
        }
        return given ? given : now;
    };
    // The parts are passed by position, so ListingFilter must declare activity, language and query
    // in this order.
    return ListingFilter{part(edit.clearActivity, edit.activity, current.activity),
                         part(edit.clearLanguage, edit.language, current.language),
                         part(edit.clearQuery, edit.query, current.query)};
}

ListingFilter withQuery(const ListingFilter& current, const std::string& text) {
    // An empty text clears the query rather than storing an empty string; a text of only spaces is
    // kept as typed.
    if (text.empty()) {
        return copyFilter(current, {.clearQuery = true});
    }
    return copyFilter(current, {.query = text});
}

ListingFilter withSegmentTapped(const ListingFilter& current,
                                const std::optional<std::string>& key) {
    // Both the All segment (no key) and the already selected activity clear it, so a second tap on
    // a segment toggles it back to All; any other key replaces the current activity.
    if (!key || current.activity == key) {
        return copyFilter(current, {.clearActivity = true});
    }
    return copyFilter(current, {.activity = key});
}

ListingFilter withLanguageChipTapped(const ListingFilter& current, const std::string& code) {
    // The same toggle for languages, so at most one language is ever set.
    if (current.language == code) {
        return copyFilter(current, {.clearLanguage = true});
    }
    return copyFilter(current, {.language = code});
}

bool isWideLayout(double width) {
    return width > kBreakpoint;
}

// Checked in priority order: until auth and the first listings both resolve, the spinner hides
// everything, an error included; only then does an error beat the empty view or the list.
BoardContent boardContent(bool authResolved, bool listingsLoaded, bool listingsError,
                          bool visibleEmpty) {
    if (!authResolved || !listingsLoaded) {
        return BoardContent::spinner;
    }
    if (listingsError) {
        return BoardContent::error;
    }
    return visibleEmpty ? BoardContent::empty : BoardContent::list;
}

bool boardPullable(BoardContent content) {
    return content == BoardContent::empty || content == BoardContent::list;
}

// One pass splits the beacons into urgent and calm while keeping their relative order. Example:
// visible [A calm, B urgent, C calm] gives priorityHeader(1), B, allHeader(2), A, C. With no
// urgent beacon neither header appears; with no calm one there is no allHeader. Every pointer is
// dereferenced, so none may be null.
std::vector<BoardItem> boardItemsOf(const std::vector<const Listing*>& visible) {
    std::vector<const Listing*> urgent;
    std::vector<const Listing*> calm;
    for (const auto* listing : visible) {
        (isUrgent(listing->beaconType) ? urgent : calm).push_back(listing);
    }
    std::vector<BoardItem> items;
    // At most two headers are added, so this reserve covers every push.
    items.reserve(visible.size() + 2);
    if (!urgent.empty()) {
        items.push_back({BoardItemKind::priorityHeader, static_cast<int>(urgent.size()), nullptr});
        for (const auto* listing : urgent) {
            items.push_back({BoardItemKind::card, 0, listing});
        }
        if (!calm.empty()) {
            items.push_back({BoardItemKind::allHeader, static_cast<int>(calm.size()), nullptr});
        }
    }
    for (const auto* listing : calm) {
        items.push_back({BoardItemKind::card, 0, listing});
    }
    return items;
}

std::vector<BoardItem> boardItems(const std::vector<Listing>& visible) {
    return boardItemsOf(pointersTo(visible));
}

std::vector<const Listing*> pointersTo(const std::vector<Listing>& listings) {
    std::vector<const Listing*> pointers;
    pointers.reserve(listings.size());
    for (const auto& listing : listings) {
        pointers.push_back(&listing);
    }
    return pointers;
}

// All shows allActivitiesCount and is selected when no activity is set. Activity i takes
// activityCounts[i] by position, so those counts must be in taxonomy order.
std::vector<BoardSegment> boardSegmentsOf(const app::L& l, const ListingMatch& match,
                                          const ListingFilter& filter) {
    std::vector<BoardSegment> segments;
    segments.push_back({std::nullopt, upperText(pickText(l, {"All", "Alle", "Tout", "Todo"})),
                        match.allActivitiesCount, !filter.activity.has_value()});
    const auto& all = activities();
    for (std::size_t i = 0; i < all.size(); ++i) {
        // A match with fewer counts than the taxonomy has activities gives the rest 0.
        const int count = i < match.activityCounts.size() ? match.activityCounts[i] : 0;
        segments.push_back(
            {all[i].key, upperText(shortLabel(all[i])), count, filter.activity == all[i].key});
    }
    return segments;
}

std::vector<LanguageChip> languageChips(const ListingFilter& filter) {
    // An unset language compares unequal to both codes, leaving both chips unselected.
    return {{"FR", "fr", filter.language == "fr"}, {"EN", "en", filter.language == "en"}};
}

Tally boardTally(const app::L& l, const std::vector<Listing>& visible) {
    return boardTallyOf(l, pointersTo(visible));
}

// Only exactly one beacon takes the singular form. Example: 3 visible with 2 urgent gives "3" plus
// the plural suffix and sos "2 SOS"; with no urgent beacon sos stays empty.
Tally boardTallyOf(const app::L& l, const std::vector<const Listing*>& visible) {
    const auto count = static_cast<std::int64_t>(visible.size());
    Tally tally;
    if (count == 0) {
        tally.text = pickText(l, {"No beacon", "Kein Signal", "Aucune balise", "Sin balizas"});
    } else if (count == 1) {
        tally.text = pickText(l, {"1 beacon", "1 Signal", "1 balise", "1 baliza"});
    } else {
        tally.text =
            std::to_string(count) + pickText(l, {" beacons", " Signale", " balises", " balizas"});
    }
    const auto urgent = std::count_if(visible.begin(), visible.end(), [](const Listing* listing) {
        return isUrgent(listing->beaconType);
    });
    if (urgent > 0) {
        tally.sos = std::to_string(urgent) + " SOS";
    }
    return tally;
}

bool atBeaconLimit(int activeBeaconCount) {
    // Reached at equality: with kBeaconLimit 1, a single active beacon already blocks launching.
    return activeBeaconCount >= kBeaconLimit;
}

QuotaCounter quotaCounter(int activeBeaconCount) {
    // For example, 1 active gives "1/1" with atLimit true; a count above the limit is printed as
    // given, such as "2/1".
    return {std::to_string(activeBeaconCount) + "/" + std::to_string(kBeaconLimit),
            atBeaconLimit(activeBeaconCount)};
}

std::optional<QuotaCounter> barQuotaCounter(bool signedIn, int activeBeaconCount) {
    if (!signedIn) {
        return std::nullopt;
    }
    return quotaCounter(activeBeaconCount);
}

std::optional<std::string> launchTooltip(const app::L& l, int activeBeaconCount) {
    if (!atBeaconLimit(activeBeaconCount)) {
        return std::nullopt;
    }
    return boardTexts(l).quotaReached;
}

std::string emptyTitle(const app::L& l, bool filterActive) {
    if (filterActive) {
        return pickText(l, {"No beacon for these filters", "Kein Signal für diese Filter",
                            "Aucune balise pour ces filtres", "Sin balizas para estos filtros"});
    }
    return pickText(l, {"No active beacon", "Kein aktives Signal", "Aucune balise active",
                        "Sin balizas activas"});
}

std::string emptyText(const app::L& l, bool filterActive) {
    if (filterActive) {
        return pickText(l, {"Try removing a filter, or raise your own beacon.",
                            "Entferne einen Filter oder setze dein eigenes Signal.",
                            "Retire un filtre, ou lance ta propre balise.",
                            "Quita un filtro o lanza tu propia baliza."});
    }
    return pickText(l, {"Be the first to raise a beacon and crew up.",
                        "Sei der Erste, der ein Signal setzt und eine Crew bildet.",
                        "Sois le premier à lancer une balise et à former un équipage.",
                        "Sé el primero en lanzar una baliza y formar tripulación."});
}

BoardTexts boardTexts(const app::L& l) {
    // Built anew on each call, so the texts follow the current language; the fields are set by
    // position and must match the declaration order of BoardTexts.
    return BoardTexts{
        pickText(l, {"Crew", "Crew", "Équipage", "Tripulación"}),
        pickText(l, {"Launch", "Starten", "Lancer", "Lanzar"}),
        pickText(
            l, {"Maximum number of beacons reached (1)", "Maximale Anzahl an Signalen erreicht (1)",
                "Maximum de balises atteint (1)", "Máximo de balizas alcanzado (1)"}),
        pickText(l,
                 {"Search: role, activity, system...", "Suche: Rolle, Aktivität, System...",
                  "Rechercher : rôle, activité, système...", "Buscar: rol, actividad, sistema..."}),
        pickText(l, {"Clear", "Löschen", "Effacer", "Borrar"}),
        upperText(pickText(l, {"Priority", "Priorität", "Prioritaire", "Prioridad"})),
        upperText(pickText(
            l, {"All beacons", "Alle Signale", "Toutes les balises", "Todas las balizas"})),
        emptyTitle(l, true),
        emptyText(l, true),
        emptyTitle(l, false),
        emptyText(l, false),
        pickText(l, {"Raise a beacon", "Signal setzen", "Lancer une balise", "Lanzar una baliza"}),
        pickText(l, {"Couldn't load the beacons.", "Signale konnten nicht geladen werden.",
                     "Impossible de charger les balises.", "No se pudieron cargar las balizas."}),
        pickText(l, {"Retry", "Erneut versuchen", "Réessayer", "Reintentar"}),
        pickText(l, {"Select a beacon", "Wähle ein Signal", "Sélectionne une balise",
                     "Selecciona una baliza"}),
    };
}

}  // namespace veltrakin::matchmaking
