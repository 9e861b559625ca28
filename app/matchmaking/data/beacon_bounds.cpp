#include "app/matchmaking/data/beacon_bounds.h"

#include <string>

#include "app/matchmaking/models/beacon_limits.h"
#include "app/matchmaking/models/record_error.h"
#include "app/matchmaking/models/record_reading.h"

namespace veltrakin::matchmaking {
namespace {

// UTF-16 code units of a UTF-8 text: one for each lead byte, two for the
// lead byte of a four-byte sequence (a code point above U+FFFF).
std::size_t utf16Units(const std::string& text) {
    std::size_t units = 0;
    for (const char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        if ((byte & 0xC0) != 0x80) {
            units += byte >= 0xF0 ? 2 : 1;
        }
    }
    return units;
}

// A text, a number, a boolean or nothing: the values a text field reads.
bool readsAsText(const engine::Value& value) {
    return value.isNull() || value.isString() || value.isBool() || value.isInt() ||
           value.isDouble();
}

void checkLength(const char* field, const std::string& text, std::size_t max) {
    if (utf16Units(text) > max) {
        throw RecordFormatError(field, "longer than " + std::to_string(max) + " characters");
    }
}

}  // namespace

void checkBeaconBounds(const engine::ValueMap& data, const Listing& listing) {
    for (const char* field : {"posterUid", "activity", "role", "language", "note"}) {
        if (!readsAsText(fieldOf(data, field))) {
            throw RecordFormatError(field, "not a text");
        }
    }
    if (listing.headcount < kMinBeaconHeadcount || listing.headcount > kMaxBeaconHeadcount) {
        throw RecordFormatError("headcount", "outside " + std::to_string(kMinBeaconHeadcount) +
                                                 " to " + std::to_string(kMaxBeaconHeadcount));
    }
    if (listing.createdAt < instantFromMillis(0) || listing.createdAt >= kLatestBeaconCreation) {
        throw RecordFormatError("createdAt", "outside the years 1970 to 2099");
    }
    checkLength("activity", listing.activity, kMaxActivityLength);
    checkLength("role", listing.role, kMaxRoleLength);
    checkLength("language", listing.language, kMaxLanguageLength);
    checkLength("note", listing.note, kMaxNoteLength);
    checkLength("reward", listing.reward.value_or(""), kMaxRewardLength);
    checkLength("system", listing.system.value_or(""), kMaxSystemLength);
}

}  // namespace veltrakin::matchmaking
