#include "app/matchmaking/domain/listing_filter.h"

#include <algorithm>

#include "app/matchmaking/domain/activity_taxonomy.h"
#include "app/matchmaking/domain/unicode_text.h"

namespace veltrakin::matchmaking {
namespace {

// The activity's label in lower case, worked out once per activity.
const std::string& lowerLabel(const Activity& activity) {
    static const std::vector<std::string> kLowered = [] {
        std::vector<std::string> lowered;
        for (const auto& each : activities()) {
            lowered.push_back(unicodeLower(each.label));
        }
        return lowered;
    }();
    return kLowered[static_cast<std::size_t>(&activity - activities().data())];
}

// The texts a search looks through, one a line, in lower case, into `text`.
void searchableText(const Listing& listing, std::string& text) {
    const Activity* activity = activityByKey(listing.activity);
    text.clear();
    appendUnicodeLower(text, listing.role);
    text += '\n';
    appendUnicodeLower(text, listing.note);
    text += '\n';
    if (listing.system) {
        appendUnicodeLower(text, *listing.system);
    }
    text += '\n';
    appendUnicodeLower(text, listing.activity);
    text += '\n';
    if (activity) {
        text += lowerLabel(*activity);
    }
    text += '\n';
    appendUnicodeLower(text, listing.language);
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

}  // namespace

std::vector<std::string> searchTexts(const std::vector<Listing>& listings) {
    std::vector<std::string> texts(listings.size());
    for (std::size_t i = 0; i < listings.size(); ++i) {
        searchableText(listings[i], texts[i]);
    }
    return texts;
}

ListingMatch matchListingsOnce(const std::vector<Listing>& listings, const ListingFilter& filter,
                               Instant now, const std::vector<std::string>* texts) {
    if (texts && texts->size() != listings.size()) {
        texts = nullptr;
    }
    std::optional<std::string> q;
    if (filter.query) {
        q = unicodeLower(unicodeTrim(*filter.query));
    }
    std::optional<std::string> language;
    if (filter.language) {
        language = unicodeLower(*filter.language);
    }

    // The kept beacons are sorted by their keys, the beacons staying where
    // they are.
    struct Kept {
        int urgency;
        Instant createdAt;
        const Listing* listing;
    };
    std::vector<Kept> kept;
    kept.reserve(listings.size());
    ListingMatch match;
    match.activityCounts.assign(activities().size(), 0);
    std::string text;
    for (std::size_t at = 0; at < listings.size(); ++at) {
        const Listing& listing = listings[at];
        if (!listing.isActiveAt(now)) {
            continue;
        }
        if (language && !contains(unicodeLower(listing.language), *language)) {
            continue;
        }
        if (q && !q->empty()) {
            if (!texts) {
                searchableText(listing, text);
            }
            if (!contains(texts ? (*texts)[at] : text, *q)) {
                continue;
            }
        }
        ++match.allActivitiesCount;
        if (const Activity* activity = activityByKey(listing.activity)) {
            ++match.activityCounts[static_cast<std::size_t>(activity - activities().data())];
        }
        if (filter.activity && *filter.activity != listing.activity) {
            continue;
        }
        kept.push_back({listing.urgency(), listing.createdAt, &listing});
    }
    std::stable_sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) {
        if (a.urgency != b.urgency) {
            return a.urgency > b.urgency;
        }
        return a.createdAt > b.createdAt;
    });
    match.visible.reserve(kept.size());
    for (const auto& each : kept) {
        match.visible.push_back(each.listing);
    }
    return match;
}

std::vector<Listing> matchListings(const std::vector<Listing>& listings,
                                   const ListingFilter& filter, Instant now) {
    const auto match = matchListingsOnce(listings, filter, now);
    std::vector<Listing> sorted;
    sorted.reserve(match.visible.size());
    for (const auto* listing : match.visible) {
        sorted.push_back(*listing);
    }
    return sorted;
}

}  // namespace veltrakin::matchmaking
