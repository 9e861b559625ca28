// The Discord link's authorisation address and its state: a random part,
// a code challenge and the back end's link ticket, joined by ".". Discord
// hands the state back unchanged to the back end's callback, which takes
// the ticket from its last part.
#pragma once

#include <string>
#include <string_view>

#include "app/matchmaking/auth/oauth_random.h"

namespace veltrakin::matchmaking {

inline constexpr const char* kDiscordAuthorizeEndpoint = "https://discord.com/api/oauth2/authorize";
inline constexpr std::string_view kDiscordStateAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// 24 characters; each is a random byte modulo 62 taken as an index into
// kDiscordStateAlphabet.
std::string discordStateRandomPart(const RandomBytes& random = secureRandomBytes);

// The S256 challenge of a fresh 32-byte random text; the text itself is
// dropped.
std::string discordStateChallenge(const RandomBytes& random = secureRandomBytes);

// random part "." challenge "." ticket
std::string discordLinkState(const std::string& ticket,
                             const RandomBytes& random = secureRandomBytes);

// The endpoint with "client_id", "response_type" "code", "scope"
// "identify guilds.join", "redirect_uri" and "state", in this order, as a
// form query.
std::string discordAuthorizeUrl(const std::string& endpoint, const std::string& clientId,
                                const std::string& redirectUri, const std::string& state);

}  // namespace veltrakin::matchmaking
