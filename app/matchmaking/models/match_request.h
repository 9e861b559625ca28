// A request to join someone's beacon, read from a "matchRequests" document.
#pragma once

#include <string>
#include <string_view>

#include "veltrakin/engine/channels/value.h"

namespace veltrakin::matchmaking {

enum class MatchRequestStatus { pending, approved, denied, expired };

std::string_view nameOf(MatchRequestStatus status);

struct MatchRequest {
    std::string id;
    std::string listingId;
    std::string requesterUid;
    std::string requesterUsername;
    MatchRequestStatus status = MatchRequestStatus::pending;

    static MatchRequest fromMap(const std::string& id, const engine::ValueMap& data);

    bool operator==(const MatchRequest&) const = default;
};

}  // namespace veltrakin::matchmaking
