// Reads ISO-8601 date-times as beacons carry them in text form: a date alone,
// or a date and a time separated by "T" or a blank, with an optional fraction
// of seconds and an optional zone ("Z" or an offset). Without a zone the text
// is local time.
#pragma once

#include <optional>
#include <string_view>

#include "app/matchmaking/models/instant.h"

namespace veltrakin::matchmaking {

// The UTC instant of the text, or none when it is not such a date-time, names
// a day or time that does not exist, or lies outside the instant range.
std::optional<Instant> parseIsoDateTime(std::string_view text);

}  // namespace veltrakin::matchmaking
