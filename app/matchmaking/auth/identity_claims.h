// From Firebase ID-token claims to the signed-in identity. The Discord link
// lives in two custom claims, "discordId" and "discordUsername"; a user id
// that begins with "discord_" counts as linked too.
#pragma once

#include <exception>
#include <optional>
#include <string>

#include "app/firebase/firebase_auth.h"
#include "app/matchmaking/auth/auth_service.h"
#include "veltrakin/engine/channels/value.h"

namespace veltrakin::matchmaking {

// The claims when present (even empty); otherwise the object in the middle
// part of a three-part token; an empty map when there is none or it does
// not decode (bad Base64url, bad UTF-8, bad JSON, not an object).
engine::ValueMap claimsOrFromToken(const std::optional<engine::ValueMap>& claims,
                                   const std::optional<std::string>& token);

// The claims of an ID-token result of our Firebase client, read the same
// way. The client gives an empty map when the plug-in sent no claims (a
// real ID token always carries some), so an empty map counts as absent.
engine::ValueMap claimsOfResult(const app::firebase::IdTokenResult& result);

// The rest of the user id after "discord_", else "".
std::string discordIdFromUid(const std::string& uid);

// The claim "discordId" is a non-empty text.
bool hasDiscordClaim(const engine::ValueMap& claims);

AuthUserPtr mapClaimsToUser(const engine::ValueMap& claims,
                            const std::optional<std::string>& displayName, const std::string& uid);

// For the diagnostic log: how many claims the result carried, the token's
// length and number of parts, and the claim keys; never a value or the token.
std::string describeTokenResult(const app::firebase::IdTokenResult& result,
                                const engine::ValueMap& claims);

}  // namespace veltrakin::matchmaking
