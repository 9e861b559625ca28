// Between channel values and JSON, and the depth-limited reader of JSON text
// from outside.
#pragma once

#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "veltrakin/engine/channels/value.h"

namespace veltrakin::engine {

// How deep arrays and objects may nest in JSON from outside (a bare
// container is one level): far above any real reply or file, far below what
// the stack holds for the steps that recurse over a document (valueFromJson,
// dump, copies and comparisons).
inline constexpr int kMaxJsonDepth = 256;

// The decoded JSON text; none when it is no JSON (bad syntax or malformed
// UTF-8) or nests deeper than kMaxJsonDepth. Decoding stops at the first
// container past the limit, so no deeper value is ever built.
std::optional<nlohmann::json> parseBoundedJson(std::string_view text);

// JSON integers stay integers (an unsigned one beyond the 64-bit signed
// range becomes a real), reals stay reals. Throws std::invalid_argument for
// a value nested deeper than kMaxJsonDepth.
Value valueFromJson(const nlohmann::json& json);

// Throws std::invalid_argument for bytes and time stamps, which JSON cannot
// carry.
nlohmann::json jsonFromValue(const Value& value);

}  // namespace veltrakin::engine
