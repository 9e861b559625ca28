// Beacons and sessions for the board's tests, built in a line.
#pragma once

#include <string>
#include <vector>

#include "app/matchmaking/models/listing.h"
#include "app/matchmaking/models/match.h"

namespace veltrakin::matchmaking::testing {

// Every field except id, type, activity and creation time is fixed. The defaults give an activity
// beacon, which falls in the all section, recruiting in French and created at instant 0.
inline Listing beacon(std::string id, BeaconType type = BeaconType::activity,
                      std::string activity = "combat", std::int64_t createdMillis = 0) {
    Listing listing;
    listing.id = std::move(id);
    listing.posterUid = "poster";
    listing.activity = std::move(activity);
    listing.role = "Escorte";
    listing.language = "fr";
    listing.beaconType = type;
    listing.status = ListingStatus::recruiting;
    listing.createdAt = instantFromMillis(createdMillis);
    return listing;
}

// The listing id is derived from the session id, so session("s1", …) points at "L-s1". The voice
// channel is "v1" unless one is given.
inline Match session(std::string id, std::string poster, std::vector<std::string> members,
                     std::int64_t headcount, std::optional<std::string> listingStatus,
                     std::string voice = "v1") {
    Match match;
    match.id = std::move(id);
    match.listingId = "L-" + match.id;
    match.posterUid = std::move(poster);
    match.memberUids = std::move(members);
    match.voiceChannelId = std::move(voice);
    match.headcount = headcount;
    match.listingStatus = std::move(listingStatus);
    return match;
}

}  // namespace veltrakin::matchmaking::testing
