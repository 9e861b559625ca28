// The claims of an ID token.
#pragma once

#include <string>

#include "veltrakin/engine/channels/value.h"

namespace veltrakin::firebase {

// The claims carried by an ID token's middle part; empty when it is not a
// three-part token whose middle part is a Base64url JSON object.
engine::ValueMap claimsOfIdToken(const std::string& token);

}  // namespace veltrakin::firebase
