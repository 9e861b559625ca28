// A crew session with its voice channel, read from a "matches" document.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "veltrakin/engine/channels/value.h"

namespace veltrakin::matchmaking {

struct Match {
    std::string id;
    std::string listingId;
    std::string posterUid;
    std::vector<std::string> memberUids;
    std::string voiceChannelId;
    std::string status = "open";
    std::int64_t headcount = 0;
    std::optional<std::string> listingStatus;

    // Builds a session from a document id and its data; raises
    // RecordFormatError for a headcount that is no finite number.
    static Match fromMap(const std::string& id, const engine::ValueMap& data);

    // Seats left: a positive headcount above the number of members.
    bool hasFreeSeat() const;
    // "inSession" as the beacon's mirrored status, or no mirrored status and
    // no free seat.
    bool isInSession() const;

    bool operator==(const Match&) const = default;
};

}  // namespace veltrakin::matchmaking
