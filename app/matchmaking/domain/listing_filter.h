// The board's filter and the beacons it lets through.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/matchmaking/models/instant.h"
#include "app/matchmaking/models/listing.h"

namespace veltrakin::matchmaking {

struct ListingFilter {
    std::optional<std::string> activity;  // an activity key; none: every activity
    std::optional<std::string> language;  // "fr" or "en"; none: every language
    std::optional<std::string> query;     // search text; none or blank: no search

    bool operator==(const ListingFilter&) const = default;
};

// The active beacons that pass the filter, most urgent first and, within one
// urgency, the latest created first. The input is left as it is.
std::vector<Listing> matchListings(const std::vector<Listing>& listings,
                                   const ListingFilter& filter, Instant now);

// What the board shows for a filter, from one pass over the beacons: the
// visible ones (as matchListings gives them, by pointer into `listings`) and
// how many would be visible under each activity, the filter's activity aside.
struct ListingMatch {
    std::vector<const Listing*> visible;
    int allActivitiesCount = 0;
    // Per activity of the taxonomy, in its order; a beacon of an activity the
    // taxonomy lacks counts under none of them.
    std::vector<int> activityCounts;
};
// `texts`, when given, are searchTexts(listings) of these same listings, so
// that a search need not lower them again; texts of another length are not
// used.
ListingMatch matchListingsOnce(const std::vector<Listing>& listings, const ListingFilter& filter,
                               Instant now, const std::vector<std::string>* texts = nullptr);

// The lower-case texts a search looks through, one per beacon in their
// order: worked out once per snapshot, they serve every keystroke.
std::vector<std::string> searchTexts(const std::vector<Listing>& listings);

}  // namespace veltrakin::matchmaking
