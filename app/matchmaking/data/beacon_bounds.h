// What no beacon raised through the back end can hold, though a writer with
// the owner's rights can put it in a "listings" document: a headcount outside
// 1 to 50, a creation date before 1970 or from 2100 on, a text longer than
// the back end takes, a list, map, byte string or time stamp where a text
// belongs. Such a document is left out of the board like one whose record
// cannot be built, so what is shown stays within these bounds.
#pragma once

#include "app/matchmaking/models/listing.h"
#include "veltrakin/engine/channels/value.h"

namespace veltrakin::matchmaking {

// 2100-01-01T00:00:00Z: no beacon is created this far ahead.
inline constexpr Instant kLatestBeaconCreation = instantFromMillis(4102444800000);

// Raises RecordFormatError naming the first field out of bounds; `data` is
// the document's data the beacon was built from (time stamps as
// milliseconds).
void checkBeaconBounds(const engine::ValueMap& data, const Listing& listing);

}  // namespace veltrakin::matchmaking
