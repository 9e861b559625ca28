/*
 * Builds the Discord link's state and its authorisation address: a 24-character random part and a
 * code challenge are drawn from the same random source, joined with the ticket by dots, and
 * discordAuthorizeUrl puts that state into the form query with the other fields.
 */
#include "app/matchmaking/auth/discord_link_state.h"

#include <openssl/crypto.h>

#include <array>
#include <cstdint>

#include "app/matchmaking/auth/form_encoding.h"

namespace veltrakin::matchmaking {

std::string discordStateRandomPart(const RandomBytes& random) {
    std::array<std::uint8_t, 24> bytes{};
    random(bytes.data(), bytes.size());
    std::string part;
    part.reserve(bytes.size());
    for (std::uint8_t b : bytes) {
        // Each byte picks a character by its remainder modulo the alphabet size, so with 62
        // characters the byte 200 gives index 14.
        part += kDiscordStateAlphabet[b % kDiscordStateAlphabet.size()];
    }
    // The raw bytes are wiped once turned into characters; only the text is returned.
    OPENSSL_cleanse(bytes.data(), bytes.size());
    return part;
}

std::string discordStateChallenge(const RandomBytes& random) {
    std::string text = randomUrlSafeText(32, random);
    std::string challenge = codeChallengeFor(text);
    // The random text is wiped right after hashing, so only its challenge is kept.
    OPENSSL_cleanse(text.data(), text.size());
    return challenge;
}

std::string discordLinkState(const std::string& ticket, const RandomBytes& random) {
    std::string state = discordStateRandomPart(random);
    state += '.';
    state += discordStateChallenge(random);
    state += '.';
    state += ticket;
    return state;
}

std::string discordAuthorizeUrl(const std::string& endpoint, const std::string& clientId,
                                const std::string& redirectUri, const std::string& state) {
    return endpoint + "?" +
           formEncode({{"client_id", clientId},
                       {"response_type", "code"},
                       {"scope", "identify guilds.join"},
                       {"redirect_uri", redirectUri},
                       {"state", state}});
}

}  // namespace veltrakin::matchmaking
