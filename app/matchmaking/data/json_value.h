// Between channel values and JSON, for the callable protocol's bodies.
#pragma once

#include <nlohmann/json.hpp>

#include "ve/channels/value.h"

namespace veltrakin::matchmaking {

// JSON integers stay integers (an unsigned one beyond the 64-bit range
// becomes a real), reals stay reals.
ve::Value valueFromJson(const nlohmann::json& json);

// Throws std::invalid_argument for bytes and time stamps, which JSON cannot
// carry.
nlohmann::json jsonFromValue(const ve::Value& value);

}  // namespace veltrakin::matchmaking
