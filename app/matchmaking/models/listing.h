// A beacon: an open call for a crew, read from a "listings" document.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/matchmaking/models/instant.h"
#include "veltrakin/engine/channels/value.h"

namespace veltrakin::matchmaking {

enum class BeaconType { activity, combat, medical, transport };
enum class ListingStatus { recruiting, inSession, closed };

// The names as the back end writes them ("activity", "combat", ...).
std::string_view nameOf(BeaconType type);
std::string_view nameOf(ListingStatus status);

// A beacon whose expiry cannot be read never expires: 9999-12-31T00:00:00Z.
inline constexpr Instant kUnknownExpiry = instantFromMillis(253402214400000);

struct Listing {
    std::string id;
    std::string posterUid;
    std::string activity = "autre";
    std::string role;
    std::string language;
    BeaconType beaconType = BeaconType::activity;
    std::optional<std::string> reward;
    std::int64_t headcount = 2;
    std::optional<std::string> system;
    std::string note;
    ListingStatus status = ListingStatus::closed;
    Instant createdAt = instantFromMillis(0);
    Instant expiresAt = kUnknownExpiry;
    bool requiresApproval = false;

    // Builds a beacon from a document id and its data; raises
    // RecordFormatError for a reward or system that is no text, a headcount
    // that is no finite number, or an integer time beyond the instant range.
    static Listing fromMap(const std::string& id, const engine::ValueMap& data);

    // activity 0, transport 1, combat 2, medical 3: higher is more urgent.
    int urgency() const;
    // Recruiting, and expiring strictly after the instant.
    bool isActiveAt(Instant now) const {
        return status == ListingStatus::recruiting && expiresAt > now;
    }

    bool operator==(const Listing&) const = default;
};

}  // namespace veltrakin::matchmaking
