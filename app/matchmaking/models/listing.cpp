/*
 * Reads a listings document field by field with the shared record readers, filling each missing
 * field with the struct's own default, and maps the type and status texts onto their enums. The
 * enum names work as the reverse of the readers, and urgency ranks the beacon types.
 */
#include "app/matchmaking/models/listing.h"

#include "app/matchmaking/models/record_reading.h"

namespace veltrakin::matchmaking {
namespace {

// Any other text, or a value that is not text, gives activity.
BeaconType beaconTypeOf(const engine::Value& value) {
    if (value.isString()) {
        const auto& s = value.asString();
        if (s == "medical") {
            return BeaconType::medical;
        }
        if (s == "combat") {
            return BeaconType::combat;
        }
        if (s == "transport") {
            return BeaconType::transport;
        }
    }
    return BeaconType::activity;
}

// A status text the code knows wins; otherwise the boolean "open" decides: {open: true} with no
// status gives recruiting, and an unknown status with open false or absent gives closed.
ListingStatus statusOf(const engine::Value& status, const engine::Value& legacyOpen) {
    if (status.isString()) {
        const auto& s = status.asString();
        if (s == "recruiting") {
            return ListingStatus::recruiting;
        }
        if (s == "inSession") {
            return ListingStatus::inSession;
        }
        if (s == "closed") {
            return ListingStatus::closed;
        }
    }
    return legacyOpen.isBool() && legacyOpen.asBool() ? ListingStatus::recruiting
                                                      : ListingStatus::closed;
}

}  // namespace

std::string_view nameOf(BeaconType type) {
    switch (type) {
        case BeaconType::combat:
            return "combat";
        case BeaconType::medical:
            return "medical";
        case BeaconType::transport:
            return "transport";
        // activity breaks out so that any other enum value also gives "activity".
        case BeaconType::activity:
            break;
    }
    return "activity";
}

std::string_view nameOf(ListingStatus status) {
    switch (status) {
        case ListingStatus::recruiting:
            return "recruiting";
        case ListingStatus::inSession:
            return "inSession";
        case ListingStatus::closed:
            break;
    }
    return "closed";
}

Listing Listing::fromMap(const std::string& id, const engine::ValueMap& data) {
    Listing l;
    l.id = id;
    l.posterUid = readText(fieldOf(data, "posterUid"), "");
    l.activity = readText(fieldOf(data, "activity"), "autre");
    l.role = readText(fieldOf(data, "role"), "");
    l.language = readText(fieldOf(data, "language"), "");
    l.beaconType = beaconTypeOf(fieldOf(data, "beaconType"));
    l.reward = readOptionalText(fieldOf(data, "reward"), "reward");
    l.headcount = readIntegerPart(fieldOf(data, "headcount"), 2, "headcount");
    l.system = readOptionalText(fieldOf(data, "system"), "system");
    l.note = readText(fieldOf(data, "note"), "");
    // Both "status" and "open" are passed, since statusOf falls back to "open" when the status
    // text is missing or unknown.
    l.status = statusOf(fieldOf(data, "status"), fieldOf(data, "open"));
    l.createdAt = readTime(fieldOf(data, "createdAt"), std::nullopt, "createdAt");
    l.expiresAt = readTime(fieldOf(data, "expiresAt"), kUnknownExpiry, "expiresAt");
    const auto& approval = fieldOf(data, "requiresApproval");
    // Only a real boolean true counts; the text "true" or a missing field means no approval.
    l.requiresApproval = approval.isBool() && approval.asBool();
    return l;
}

int Listing::urgency() const {
    switch (beaconType) {
        case BeaconType::transport:
            return 1;
        case BeaconType::combat:
            return 2;
        case BeaconType::medical:
            return 3;
        case BeaconType::activity:
            break;
    }
    return 0;
}

}  // namespace veltrakin::matchmaking
