#include "app/matchmaking/domain/listing_filter.h"

#include <algorithm>

#include "app/matchmaking/domain/activity_taxonomy.h"
#include "app/matchmaking/domain/unicode_text.h"

namespace veltrakin::matchmaking {
namespace {

// The texts a search looks through, one a line, in lower case.
std::string searchableText(const Listing& listing) {
    const Activity* activity = activityByKey(listing.activity);
    std::string joined = listing.role + '\n' + listing.note + '\n' + listing.system.value_or("") +
                         '\n' + listing.activity + '\n' + (activity ? activity->label : "") + '\n' +
                         listing.language;
    return unicodeLower(joined);
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

}  // namespace

std::vector<Listing> matchListings(const std::vector<Listing>& listings,
                                   const ListingFilter& filter, Instant now) {
    std::optional<std::string> q;
    if (filter.query) {
        q = unicodeLower(unicodeTrim(*filter.query));
    }
    std::optional<std::string> language;
    if (filter.language) {
        language = unicodeLower(*filter.language);
    }

    std::vector<Listing> kept;
    for (const auto& listing : listings) {
        if (!listing.isActiveAt(now)) {
            continue;
        }
        if (filter.activity && *filter.activity != listing.activity) {
            continue;
        }
        if (language && !contains(unicodeLower(listing.language), *language)) {
            continue;
        }
        if (q && !q->empty() && !contains(searchableText(listing), *q)) {
            continue;
        }
        kept.push_back(listing);
    }
    std::stable_sort(kept.begin(), kept.end(), [](const Listing& a, const Listing& b) {
        if (a.urgency() != b.urgency()) {
            return a.urgency() > b.urgency();
        }
        return a.createdAt > b.createdAt;
    });
    return kept;
}

}  // namespace veltrakin::matchmaking
