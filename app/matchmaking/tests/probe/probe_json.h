// The crew-probe's JSON: records, the state's notifications, outcomes and
// failures as JSON values, and the arguments of its commands.
#pragma once

#include <exception>
#include <string>

#include <nlohmann/json.hpp>

#include "app/matchmaking/domain/listing_filter.h"
#include "app/matchmaking/matchmaking_state.h"

namespace veltrakin::matchmaking::probe {

nlohmann::json toJson(const Listing& listing);
nlohmann::json toJson(const Match& match);
nlohmann::json toJson(const MatchRequest& request);
nlohmann::json toJson(const JoinResult& result);
nlohmann::json toJson(const AuthUserPtr& user);
nlohmann::json toJson(const ListingFilter& filter);
template <typename T>
nlohmann::json toJson(const std::vector<T>& items) {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& item : items) {
        out.push_back(toJson(item));
    }
    return out;
}

// {"event": "state", "user", "authResolved", "listingsLoaded", "listings",
//  "myMatches", "requestsForMe", "activeBeaconCount", ...}
nlohmann::json stateJson(const MatchmakingState& state);

// {"op", "error": the code (else the message), "message", "type"}
nlohmann::json failureJson(const std::string& op, std::exception_ptr error);

// A record given as an object of its fields ("ttl" in seconds).
NewListing newListingFrom(const nlohmann::json& object);
ListingFilter filterFrom(const nlohmann::json& object);

}  // namespace veltrakin::matchmaking::probe
