// The data of "createListing" for a new beacon.
#pragma once

#include "app/matchmaking/models/new_listing.h"
#include "veltrakin/engine/channels/value.h"

namespace veltrakin::matchmaking {

// "activity", "role", "language", "note" as texts; "beaconType" by name;
// "reward" and "system" as text or null; "headcount" as an integer;
// "ttlHours" 3, the time to live every beacon gets; "requiresApproval".
engine::Value createListingData(const NewListing& listing);

}  // namespace veltrakin::matchmaking
