// How the crew records read the values of a Firestore document.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/matchmaking/models/instant.h"
#include "veltrakin/engine/channels/value.h"

namespace veltrakin::matchmaking {

// The value under a key, or null when the key is absent.
const engine::Value& fieldOf(const engine::ValueMap& data, const std::string& key);

// The text form of a value: texts as they are, integers and reals in
// decimal, booleans as "true" or "false", null as "null".
std::string textForm(const engine::Value& value);

// A text value, the text form of any other non-null value, or the default
// for null (an absent key reads as null).
std::string readText(const engine::Value& value, const std::string& fallback);

// A text or nothing; any other non-null value raises RecordFormatError.
std::optional<std::string> readOptionalText(const engine::Value& value, const std::string& field);

// The integer part of a number, truncated toward zero; a finite number beyond
// the 64-bit range saturates, not-a-number or an infinity raises. Anything
// that is no number gives the default.
std::int64_t readIntegerPart(const engine::Value& value, std::int64_t fallback,
                             const std::string& field);

// A time value: a Firestore time stamp as it is, an integer as milliseconds
// since the epoch (beyond the instant range it raises), any other value by
// its text form as an ISO-8601 date-time; the fallback, else the epoch, when
// that fails.
Instant readTime(const engine::Value& value, std::optional<Instant> fallback,
                 const std::string& field);

// Milliseconds of a Firestore time stamp: seconds * 1000 plus nanoseconds
// divided by 1,000,000 (truncating).
std::int64_t timestampMillis(const engine::Timestamp& stamp);

}  // namespace veltrakin::matchmaking
