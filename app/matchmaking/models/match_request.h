// A request to join someone's beacon, read from a "matchRequests" document.
#pragma once

#include <string>
#include <string_view>

#include "ve/channels/value.h"

namespace veltrakin::matchmaking {

enum class MatchRequestStatus { pending, approved, denied, expired };

std::string_view nameOf(MatchRequestStatus status);

struct MatchRequest {
    std::string id;
    std::string listingId;
    std::string requesterUid;
    std::string requesterUsername;
    MatchRequestStatus status = MatchRequestStatus::pending;

    static MatchRequest fromMap(const std::string& id, const ve::ValueMap& data);

    bool operator==(const MatchRequest&) const = default;
};

}  // namespace veltrakin::matchmaking
