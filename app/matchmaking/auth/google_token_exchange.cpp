/*
 * Turns a Google authorisation code into tokens. exchangeGoogleCode form-encodes a
 * GoogleTokenRequest, posts it through the given HttpClient, and hands the status and body to
 * googleTokensFromReply, which either returns the tokens or throws AuthFailedException. Every
 * failure code starts with kExchangeFailed and gets a short detail through _withDetail. The only
 * text taken from the reply into that detail is a value that passes safeOAuthErrorCode.
 */
#include "app/matchmaking/auth/google_token_exchange.h"

#include <nlohmann/json.hpp>

#include "app/matchmaking/auth/auth_failures.h"
#include "veltrakin/engine/channels/json_value.h"

namespace veltrakin::matchmaking {
namespace {

// Prefix shared by every failure this file throws.
constexpr const char* kExchangeFailed = "google_desktop_exchange_failed";

}  // namespace

FormFields GoogleTokenRequest::toForm() const {
    return {{"code", code},
            {"client_id", clientId},
            {"client_secret", clientSecret},
            {"redirect_uri", redirectUri},
            {"grant_type", "authorization_code"},
            {"code_verifier", codeVerifier}};
}

// Rejects rather than trims: "invalid_grant" passes unchanged, while "bad grant" (a space) or a
// 65-character text gives none.
std::optional<std::string> safeOAuthErrorCode(const std::string& value) {
    if (value.empty() || value.size() > 64) {
        return std::nullopt;
    }
    for (char c : value) {
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                  c == '_' || c == '.' || c == '-';
        if (!ok) {
            return std::nullopt;
        }
    }
    return value;
}

std::string _withDetail(const std::string& code, const std::optional<std::string>& detail) {
    if (detail && !detail->empty()) {
        return code + ": " + *detail;
    }
    return code;
}

// The body is parsed before the status is looked at, so an error answer can still contribute its
// "error" member. Example: status 400 with {"error":"invalid_grant"} throws
// "google_desktop_exchange_failed: 400 invalid_grant". The same status with an unreadable body or
// a rejected error text throws "google_desktop_exchange_failed: 400".
GoogleDesktopTokens googleTokensFromReply(int status, const std::string& body) {
    // Outside input: nested too deep, it is no answer at all.
    const std::optional<nlohmann::json> parsed = engine::parseBoundedJson(body);
    if (status != 200) {
        std::string detail = std::to_string(status);
        if (parsed && parsed->is_object()) {
            auto error = parsed->find("error");
            if (error != parsed->end() && error->is_string()) {
                if (auto safe = safeOAuthErrorCode(error->get<std::string>())) {
                    detail += " " + *safe;
                }
            }
        }
        throw AuthFailedException(_withDetail(kExchangeFailed, detail));
    }
    // A missing key, a non-text value, an empty text and a body that is not a JSON object all
    // count as absent, which is how both tokens keep the never-empty rule of GoogleDesktopTokens.
    auto textMember = [&](const char* key) -> std::optional<std::string> {
        if (!parsed || !parsed->is_object()) {
            return std::nullopt;
        }
        auto it = parsed->find(key);
        if (it == parsed->end() || !it->is_string() || it->get_ref<const std::string&>().empty()) {
            return std::nullopt;
        }
        return it->get<std::string>();
    };
    auto idToken = textMember("id_token");
    if (!idToken) {
        throw AuthFailedException(_withDetail(kExchangeFailed, "no_id_token"));
    }
    // A missing access token is not a failure; it stays none.
    return GoogleDesktopTokens{*idToken, textMember("access_token")};
}

engine::Future<GoogleDesktopTokens> exchangeGoogleCode(GoogleTokenRequest request,
                                                       std::string endpoint,
                                                       std::shared_ptr<HttpClient> client) {
    HttpPost post;
    post.url = std::move(endpoint);
    post.headers = {{"Content-Type", "application/x-www-form-urlencoded; charset=utf-8"},
                    {"Accept", "application/json"}};
    post.body = formEncode(request.toForm());
    // The sign-in flow bounds the exchange with its own timer: no limit here.
    auto pending = client->post(std::move(post));
    HttpAnswer answer = co_await pending;
    // Any outcome but answered becomes the single "network" detail; an answered reply with any
    // status goes on to be read.
    if (answer.outcome != HttpAnswer::Outcome::answered) {
        throw AuthFailedException(_withDetail(kExchangeFailed, "network"));
    }
    co_return googleTokensFromReply(answer.status, answer.body);
}

}  // namespace veltrakin::matchmaking
