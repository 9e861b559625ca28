// Readers of loosely typed JSON members: every reader answers a value of its
// type and never fails. An absent member reads like null.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace veltrakin::trade {

// The member of an object, or null when it is absent (or the value is no object).
const nlohmann::json& memberOf(const nlohmann::json& object, const char* key);

// An integer as it is (one beyond the 64-bit range saturates); a real rounded
// to the nearest integer, halves away from zero, saturating at the 64-bit
// bounds (not-a-number reads 0); a text parsed by parseIntegerText, 0 when
// it does not parse; anything else 0.
std::int64_t readInteger(const nlohmann::json& value);
// A number as a real; a text parsed by parseRealText, 0 when it does not
// parse; anything else 0.
double readReal(const nlohmann::json& value);
// Null gives the empty text; a text itself; any other value its JSON text
// (integers in decimal).
std::string readText(const nlohmann::json& value);
// True for the number 1, the boolean true and the text "1"; else false.
bool readBoolean(const nlohmann::json& value);

// Optional sign, then decimal digits or "0x" and hexadecimal digits, between
// optional Unicode white space. None when it does not parse or lies outside
// the 64-bit range.
std::optional<std::int64_t> parseIntegerText(std::string_view text);
// A decimal real (optional sign, digits with an optional fraction, an
// optional exponent) between optional Unicode white space. Beyond the range
// of reals it reads as infinity, below it as zero (both with their sign).
std::optional<double> parseRealText(std::string_view text);

// The nearest integer, halves away from zero, saturating; not-a-number is 0.
std::int64_t saturatingRound(double value);

}  // namespace veltrakin::trade
