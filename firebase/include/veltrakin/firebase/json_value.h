// The claims of an ID token.
#pragma once

#include <string>

#include "ve/channels/value.h"

namespace fbclient {

// The claims carried by an ID token's middle part; empty when it is not a
// three-part token whose middle part is a Base64url JSON object.
ve::ValueMap claimsOfIdToken(const std::string& token);

}  // namespace fbclient
