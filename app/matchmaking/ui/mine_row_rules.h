// The second line of an own beacon's row in the account sheet.
#pragma once

#include <chrono>
#include <string>

#include "app/l10n/l.h"
#include "app/matchmaking/models/listing.h"

namespace veltrakin::matchmaking {

// The taxonomy's label of the beacon's activity, or the value itself when
// the taxonomy has no such entry.
std::string mineRowActivity(const Listing& listing);

// The activity, " · ", and the beacon's age at `now`.
std::string mineRowDetail(const app::L& l, const Listing& listing,
                          std::chrono::system_clock::time_point now);

}  // namespace veltrakin::matchmaking
