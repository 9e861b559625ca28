/*
 * Builds the second line of an own beacon's row. It starts with the taxonomy's label for the
 * activity, or the raw activity key when the taxonomy has no entry for it, then adds " · " and the
 * beacon's age relative to the given time, in the given language.
 */
#include "app/matchmaking/ui/mine_row_rules.h"

#include "app/matchmaking/domain/activity_taxonomy.h"
#include "app/util/format.h"

namespace veltrakin::matchmaking {

std::string mineRowActivity(const Listing& listing) {
    const auto* activity = activityByKey(listing.activity);
    return activity ? activity->label : listing.activity;
}

std::string mineRowDetail(const app::L& l, const Listing& listing,
                          std::chrono::system_clock::time_point now) {
    return mineRowActivity(listing) + " · " + app::relativeFromNow(l, listing.createdAt, now);
}

}  // namespace veltrakin::matchmaking
