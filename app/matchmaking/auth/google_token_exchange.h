// The token exchange of the Google desktop sign-in: the authorisation code
// and the PKCE verifier for an ID token (and an access token).
#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "app/matchmaking/auth/form_encoding.h"
#include "app/matchmaking/http_client.h"
#include "veltrakin/engine/async/future.h"

namespace veltrakin::matchmaking {

// Google's token endpoint; VELTRAKIN_PAGES_HOST serves the same path locally.
inline constexpr const char* kGoogleTokenEndpoint = "https://oauth2.googleapis.com/token";

struct GoogleTokenRequest {
    std::string code;
    std::string codeVerifier;
    std::string redirectUri;
    std::string clientId;
    std::string clientSecret;

    // "code", "client_id", "client_secret", "redirect_uri", "grant_type",
    // "code_verifier", in this order.
    FormFields toForm() const;
    std::string toString() const { return "GoogleTokenRequest(<redacted>)"; }
};

struct GoogleDesktopTokens {
    std::string idToken;                     // never empty
    std::optional<std::string> accessToken;  // never empty when present
    std::string toString() const { return "GoogleDesktopTokens(<redacted>)"; }
};

inline std::ostream& operator<<(std::ostream& out, const GoogleTokenRequest& r) {
    return out << r.toString();
}
inline std::ostream& operator<<(std::ostream& out, const GoogleDesktopTokens& t) {
    return out << t.toString();
}

// The value when it is 1 to 64 letters, digits, "_", "." or "-"; none
// otherwise. Only such texts are ever copied into a failure code.
std::optional<std::string> safeOAuthErrorCode(const std::string& value);

// The code followed by ": " and the detail, or the code alone when the
// detail is empty or none.
std::string _withDetail(const std::string& code, const std::optional<std::string>& detail);

// POSTs the form to the endpoint. Fails with AuthFailedException:
// "google_desktop_exchange_failed: network" when no answer came (or one too
// large to read), "google_desktop_exchange_failed: <status>[ <error>]" for
// a status other than 200 (a redirect too: it is never followed, so the
// code, the verifier and the secret go nowhere else),
// "google_desktop_exchange_failed: no_id_token" without a usable
// "id_token". The client must outlive the exchange.
engine::Future<GoogleDesktopTokens> exchangeGoogleCode(GoogleTokenRequest request,
                                                       std::string endpoint,
                                                       std::shared_ptr<HttpClient> client);

// The reading of a token answer (status and body), apart from the network.
GoogleDesktopTokens googleTokensFromReply(int status, const std::string& body);

}  // namespace veltrakin::matchmaking
