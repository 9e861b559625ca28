// From Firestore query snapshots to crew records: beacons (their time stamps
// first turned into integer milliseconds), open sessions and join requests.
// A document that cannot be read makes the whole snapshot fail.
#pragma once

#include <vector>

#include "app/matchmaking/models/listing.h"
#include "app/matchmaking/models/match.h"
#include "app/matchmaking/models/match_request.h"
#include "app/platform/firebase/cloud_firestore.h"

namespace veltrakin::matchmaking {

// The document's data with "createdAt" and "expiresAt" time stamps replaced
// by seconds * 1000 + nanoseconds / 1,000,000. A stamp beyond the instant
// range raises RecordFormatError.
engine::ValueMap withMillisTimes(const engine::ValueMap& data);

std::vector<Listing> listingsOf(const platform::firebase::QuerySnapshot& snapshot);
// The sessions whose status is exactly "open" (an absent status reads so).
std::vector<Match> openMatchesOf(const platform::firebase::QuerySnapshot& snapshot);
std::vector<MatchRequest> requestsOf(const platform::firebase::QuerySnapshot& snapshot);

}  // namespace veltrakin::matchmaking
