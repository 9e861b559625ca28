// From Firestore query snapshots to crew records: beacons (their time stamps
// first turned into integer milliseconds), open sessions and join requests.
// A document whose record cannot be built is left out of its snapshot's list
// and named beside it; the other documents still make their records.
#pragma once

#include <string>
#include <vector>

#include "app/firebase/cloud_firestore.h"
#include "app/matchmaking/data/unreadable_document.h"
#include "app/matchmaking/models/listing.h"
#include "app/matchmaking/models/match.h"
#include "app/matchmaking/models/match_request.h"

namespace veltrakin::matchmaking {

template <typename Record>
struct SnapshotRecords {
    std::vector<Record> records;  // in the snapshot's order
    std::vector<UnreadableDocument> unreadable;
};

// The document's data with "createdAt" and "expiresAt" time stamps replaced
// by seconds * 1000 + nanoseconds / 1,000,000. A stamp beyond the instant
// range raises RecordFormatError.
engine::ValueMap withMillisTimes(const engine::ValueMap& data);

// Beacons out of the bounds of beacon_bounds.h are left out as well.
SnapshotRecords<Listing> listingsOf(const app::firebase::QuerySnapshot& snapshot);
// The sessions whose status is exactly "open" (an absent status reads so).
SnapshotRecords<Match> openMatchesOf(const app::firebase::QuerySnapshot& snapshot);
SnapshotRecords<MatchRequest> requestsOf(const app::firebase::QuerySnapshot& snapshot);

}  // namespace veltrakin::matchmaking
