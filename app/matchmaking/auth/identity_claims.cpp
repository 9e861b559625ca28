/*
 * Reads the claims of a Firebase ID token and turns them into an AuthUser. Claims the client
 * already delivered win, and only when they are absent is the token's middle part decoded here;
 * every decoding failure gives an empty map rather than an error. mapClaimsToUser prefers the
 * "discordId" and "discordUsername" claims and falls back on the user id and the display name.
 * describeTokenResult summarises the same inputs for logging without their values.
 */
#include "app/matchmaking/auth/identity_claims.h"

#include <QByteArray>
#include <nlohmann/json.hpp>
#include <vector>

#include "veltrakin/engine/channels/json_value.h"

namespace veltrakin::matchmaking {

namespace {

// Keeps empty parts and counts each dot: "a.b.c" gives three parts, "a..c" gives "a", "" and "c",
// and a text with no dot gives one part holding the whole text.
std::vector<std::string> splitAtDots(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        std::size_t dot = text.find('.', start);
        // With no further dot, a length of npos takes everything to the end.
        parts.push_back(text.substr(start, dot == std::string::npos ? dot : dot - start));
        if (dot == std::string::npos) {
            return parts;
        }
        start = dot + 1;
    }
}

// Base64url with or without its trailing "="; none when it is not that.
std::optional<std::string> decodeBase64Url(const std::string& text) {
    // Qt drops a lone last character of an unpadded text: no whole byte
    // can end there, so such a length is refused.
    if (text.size() % 4 == 1) {
        return std::nullopt;
    }
    // AbortOnBase64DecodingErrors makes a character outside the Base64url alphabet fail the whole
    // decode instead of being skipped.
    auto result = QByteArray::fromBase64Encoding(
        QByteArray::fromStdString(text),
        QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!result) {
        return std::nullopt;
    }
    return result.decoded.toStdString();
}

// Returns a pointer into the map, so it is only good while the map is unchanged. It gives none for
// a missing key, a non-text value or an empty text.
const std::string* nonEmptyText(const engine::ValueMap& claims, const std::string& key) {
    auto it = claims.find(key);
    if (it == claims.end() || !it->second.isString() || it->second.asString().empty()) {
        return nullptr;
    }
    return &it->second.asString();
}

}  // namespace

engine::ValueMap claimsOrFromToken(const std::optional<engine::ValueMap>& claims,
                                   const std::optional<std::string>& token) {
    if (claims) {
        return *claims;
    }
    if (!token) {
        return {};
    }
    std::vector<std::string> parts = splitAtDots(*token);
    // "a.b" or "a.b.c.d" is not taken apart at all; only exactly three parts lead to the payload.
    if (parts.size() != 3) {
        return {};
    }
    std::optional<std::string> payload = decodeBase64Url(parts[1]);
    if (!payload) {
        return {};
    }
    // Text that is not UTF-8, not JSON or nested too deep reads as no claims.
    const std::optional<nlohmann::json> json = engine::parseBoundedJson(*payload);
    if (!json || !json->is_object()) {
        return {};
    }
    engine::Value value = engine::valueFromJson(*json);
    return value.asMap();
}

engine::ValueMap claimsOfResult(const app::firebase::IdTokenResult& result) {
    std::optional<engine::ValueMap> claims;
    // An empty claims map or an empty token text is passed on as none. A result with no claims
    // therefore falls back to its token, and a result with neither gives an empty map.
    if (!result.claims.empty()) {
        claims = result.claims;
    }
    std::optional<std::string> token;
    if (!result.token.empty()) {
        token = result.token;
    }
    return claimsOrFromToken(claims, token);
}

std::string discordIdFromUid(const std::string& uid) {
    static constexpr std::string_view kPrefix = "discord_";
    // compare reads at most the uid's own length, so a uid shorter than the prefix simply does not
    // match. "discord_42" gives "42" and "discord_" gives "".
    if (uid.compare(0, kPrefix.size(), kPrefix) == 0) {
        return uid.substr(kPrefix.size());
    }
    return {};
}

bool hasDiscordClaim(const engine::ValueMap& claims) {
    return nonEmptyText(claims, "discordId") != nullptr;
}

AuthUserPtr mapClaimsToUser(const engine::ValueMap& claims,
                            const std::optional<std::string>& displayName, const std::string& uid) {
    auto user = std::make_shared<AuthUser>();
    user->uid = uid;
    const std::string* discordId = nonEmptyText(claims, "discordId");
    // The claim wins over the uid: a uid "discord_7" with a claim "9" gives discordId "9", and
    // with neither the field is "".
    user->discordId = discordId ? *discordId : discordIdFromUid(uid);
    const std::string* name = nonEmptyText(claims, "discordUsername");
    user->discordUsername = name ? *name : displayName.value_or("");
    return user;
}

std::string describeTokenResult(const app::firebase::IdTokenResult& result,
                                const engine::ValueMap& claims) {
    std::string text = "plugin=";
    text += result.claims.empty() ? "null" : std::to_string(result.claims.size()) + " keys";
    text += " token=";
    if (result.token.empty()) {
        text += "null";
    } else {
        // Example: a 900-character token with two dots is logged as "900 chars/3 parts".
        text += std::to_string(result.token.size()) + " chars/" +
                std::to_string(splitAtDots(result.token).size()) + " parts";
    }
    text += " keys=[";
    bool first = true;
    // Keys appear in the map's own iteration order, joined by ", ".
    for (const auto& [key, value] : claims) {
        (void)value;
        text += first ? "" : ", ";
        text += key;
        first = false;
    }
    return text + "]";
}

}  // namespace veltrakin::matchmaking
