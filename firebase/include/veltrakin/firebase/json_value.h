// Conversions between JSON and channel values.
#pragma once

#include <nlohmann/json.hpp>

#include "ve/channels/value.h"

namespace fbclient {

// JSON integers stay integers (an unsigned one beyond the 64-bit signed
// range becomes a real), reals stay reals.
ve::Value valueFromJson(const nlohmann::json& json);

// The claims carried by an ID token's middle part; empty when it is not a
// three-part token whose middle part is a Base64url JSON object.
ve::ValueMap claimsOfIdToken(const std::string& token);

}  // namespace fbclient
