// The beacon the posting form describes, as "createListing" receives it.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "app/matchmaking/models/listing.h"

namespace veltrakin::matchmaking {

struct NewListing {
    std::string activity;  // "autre" for urgent beacons
    std::string role;      // "" for urgent beacons
    std::string language;  // "fr", "en" or "fr/en"
    BeaconType beaconType = BeaconType::activity;
    std::optional<std::string> reward;  // urgent beacons only
    std::int64_t headcount = 2;         // 2 to 50
    std::optional<std::string> system;
    std::string note;
    std::chrono::seconds ttl = std::chrono::hours(3);
    bool requiresApproval = false;

    bool operator==(const NewListing&) const = default;
};

}  // namespace veltrakin::matchmaking
