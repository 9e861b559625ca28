// Between channel values and JSON.
#pragma once

#include <nlohmann/json.hpp>

#include "veltrakin/engine/channels/value.h"

namespace veltrakin::engine {

// JSON integers stay integers (an unsigned one beyond the 64-bit signed
// range becomes a real), reals stay reals.
Value valueFromJson(const nlohmann::json& json);

// Throws std::invalid_argument for bytes and time stamps, which JSON cannot
// carry.
nlohmann::json jsonFromValue(const Value& value);

}  // namespace veltrakin::engine
