/*
 * Serves simulated Discord and Google authorisation pages and the Google token endpoint. Each
 * authorize handler first checks the client and the redirect address and answers a failure there
 * with an HTML page. Later errors go back by redirect, carrying error and state. When consent
 * prompting is on, a GET shows a form whose POST returns to the same handler with the original
 * fields. Codes are issued through b.links and taken back from it at the token endpoint, which
 * signs an ID token with the account store's key. Simulated account ids are hashed from text, so
 * the same input gives the same id on every run.
 */
#include <algorithm>
#include <cctype>
#include <string_view>

#include "crypto.h"
#include "http_util.h"
#include "json_text.h"
#include "routes.h"

namespace veltrakin::backend {

namespace {

using nlohmann::json;
using Params = std::map<std::string, std::string>;

// Query parameters are read first, then the form body for a POST, so a form field overrides a
// query parameter of the same name. A repeated key keeps the last value seen.
Params paramsOf(const httplib::Request& req) {
    Params p;
    for (const auto& [k, v] : req.params) {
        p[k] = v;
    }
    if (req.method == "POST") {
        for (const auto& [k, v] : parseForm(req.body)) {
            p[k] = v;
        }
    }
    return p;
}

// What a player sends the pages becomes names and addresses in codes, tokens
// and replies: every key and value must be UTF-8 text. Answered 400 with the
// page's own heading otherwise.
bool refusedAsNotText(const Params& p, httplib::Response& res, const std::string& service,
                      const std::string& heading) {
    const bool text = std::all_of(p.begin(), p.end(), [](const auto& field) {
        return isUtf8(field.first) && isUtf8(field.second);
    });
    if (!text) {
        sendHtml(res, 400,
                 page(service, "<h1>" + heading + "</h1><p>The request is not UTF-8 text.</p>"));
    }
    // True means the 400 page has already been sent, and the caller only needs to return.
    return !text;
}

// Copies the request's own fields into the consent form, so its POST repeats them. Only the listed
// keys that are present are copied, and their values are HTML-escaped.
std::string hiddenFields(const Params& p, std::initializer_list<const char*> keys) {
    std::string out;
    for (const char* key : keys) {
        auto it = p.find(key);
        if (it != p.end()) {
            out += "<input type=\"hidden\" name=\"" + std::string(key) + "\" value=\"" +
                   htmlEscape(it->second) + "\">";
        }
    }
    return out;
}

std::string consentForm(const std::string& action, const std::string& question,
                        const std::string& hidden, const std::string& accountLabel,
                        const std::string& accountName, const std::string& accountValue) {
    return "<h1>" + htmlEscape(question) + "</h1><form method=\"post\" action=\"" + action + "\">" +
           hidden + "<label>" + htmlEscape(accountLabel) + "<input name=\"" + accountName +
           "\" value=\"" + htmlEscape(accountValue) +
           "\"></label><button name=\"decision\" value=\"approve\" id=\"approve\">Approve</button>"
           "<button name=\"decision\" value=\"deny\" id=\"deny\">Deny</button></form>";
}

// Keeps only letters and digits, lower-cased. For example, "Ace Pilot_7" gives "acepilot7".
std::string lowerAlnum(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c)) {
            out += static_cast<char>(std::tolower(c));
        }
    }
    return out;
}

// A stable number of `digits` digits for a text.
std::string digitsFor(const std::string& seed, std::size_t digits) {
    // The first digit is fixed at 1, so the number never starts with 0. Each further digit is one
    // hash byte modulo 10, cycling over the hash when more digits are wanted than it has bytes.
    // For 18 digits, that is "1" followed by 17 digits taken from the hash.
    std::string hash = sha256(seed);
    std::string out = "1";
    for (std::size_t i = 0; out.size() < digits; ++i) {
        out += static_cast<char>('0' + static_cast<unsigned char>(hash[i % hash.size()]) % 10);
    }
    return out;
}

// --- Discord ---------------------------------------------------------------

void discordAuthorize(Backend& b, const httplib::Request& req, httplib::Response& res) {
    Params p = paramsOf(req);
    if (refusedAsNotText(p, res, "Discord", "Bad request")) {
        return;
    }
    // A missing client_id is always refused. A configured id must match exactly; with none
    // configured, any non-empty id passes.
    if (p["client_id"].empty() ||
        (!b.options.discordClientId.empty() && p["client_id"] != b.options.discordClientId)) {
        sendHtml(res, 400,
                 page("Discord", "<h1>Unknown application</h1><p>Invalid client_id.</p>"));
        return;
    }
    // The redirect address must equal the local callback exactly. Only after this check are errors
    // sent back by redirect, so no other address ever receives one.
    if (p["redirect_uri"] != b.discordCallbackUrl()) {
        sendHtml(res, 400,
                 page("Discord",
                      "<h1>Invalid OAuth2 redirect_uri</h1><p>The redirect address is "
                      "not registered for this application.</p>"));
        return;
    }
    const std::string& redirectUri = p["redirect_uri"];
    const std::string& state = p["state"];
    if (p["response_type"] != "code") {
        redirect(res, withQuery(redirectUri,
                                {{"error", "unsupported_response_type"}, {"state", state}}));
        return;
    }
    // Padding with spaces finds identify only as a whole space-separated word: "email identify"
    // matches, "identifying" does not.
    std::string scope = " " + p["scope"] + " ";
    if (scope.find(" identify ") == std::string::npos) {
        redirect(res, withQuery(redirectUri, {{"error", "invalid_scope"}, {"state", state}}));
        return;
    }
    // The simulated Discord account: the one the seed names for the player
    // behind the ticket, else one derived from that player, or typed in.
    std::string discordId, username;
    // The ticket is the text after the last dot of state. A state with no dot, or a ticket with no
    // owner, falls through to the account derived from the state below.
    auto dot = state.rfind('.');
    if (dot != std::string::npos) {
        if (auto uid = b.links->ticketOwner(state.substr(dot + 1))) {
            if (auto account = b.accounts->find(*uid)) {
                discordId = account->discordAccountId;
                username = account->discordAccountName;
                if (username.empty()) {
                    std::string base =
                        lowerAlnum(account->displayName.empty()
                                       ? account->email.substr(0, account->email.find('@'))
                                       : account->displayName);
                    // When the chosen name has no letters or digits left, the first four
                    // characters of the uid stand in.
                    username = base.empty() ? "pilot" + uid->substr(0, 4) : base;
                }
                if (discordId.empty()) {
                    discordId = digitsFor("discord:" + *uid, 18);
                }
            }
        }
    }
    // With no player found, the id is hashed from the whole state, and the name takes the id's
    // last four digits. An id ending in 4821 gives "pilot4821".
    if (discordId.empty()) {
        discordId = digitsFor("discord-state:" + state, 18);
        username = "pilot" + discordId.substr(14);
    }
    // Only a GET gets the form; its POST returns here and is handled below. Without
    // --prompt-consent, a GET issues a code at once.
    if (b.options.promptConsent && req.method == "GET") {
        std::string hidden = hiddenFields(
            p, {"client_id", "redirect_uri", "response_type", "scope", "state", "prompt"});
        sendHtml(res, 200,
                 page("Discord", consentForm("/api/oauth2/authorize",
                                             "Veltrakin wants to access your Discord account",
                                             hidden, "Discord user name", "username", username)));
        return;
    }
    // Every POST needs decision=approve, whether or not prompting is on. A typed user name
    // replaces the derived account, and its id is hashed from that name, so one name always maps
    // to one id.
    if (req.method == "POST") {
        if (p["decision"] != "approve") {
            redirect(res,
                     withQuery(redirectUri,
                               {{"error", "access_denied"},
                                {"error_description",
                                 "The resource owner or authorization server denied the request"},
                                {"state", state}}));
            return;
        }
        if (!p["username"].empty()) {
            username = p["username"];
            discordId = digitsFor("discord-name:" + username, 18);
        }
    }
    std::string code = b.links->issueDiscordCode({state, redirectUri, discordId, username, 0});
    redirect(res, withQuery(redirectUri, {{"code", code}, {"state", state}}));
}

// --- Google ----------------------------------------------------------------

// "http://127.0.0.1:<port>" with an optional path, no query or fragment.
bool loopbackRedirect(const std::string& uri) {
    const std::string_view prefix = "http://127.0.0.1:";
    if (uri.compare(0, prefix.size(), prefix) != 0) {
        return false;
    }
    std::size_t digitsEnd = prefix.size();
    while (digitsEnd < uri.size() && digitsEnd - prefix.size() < 6 &&
           std::isdigit(static_cast<unsigned char>(uri[digitsEnd]))) {
        ++digitsEnd;
    }
    std::size_t digits = digitsEnd - prefix.size();
    if (digits < 1 || digits > 5 || (digitsEnd < uri.size() && uri[digitsEnd] != '/') ||
        uri.find_first_of("#?", digitsEnd) != std::string::npos) {
        return false;
    }
    int port = std::stoi(uri.substr(prefix.size(), digits));
    return port > 0 && port < 65536;
}

// A PKCE code challenge: 43 to 128 unreserved characters.
bool validChallenge(const std::string& c) {
    // Only the characters PKCE allows unencoded are accepted, so a challenge containing '+' or '/'
    // is refused.
    return c.size() >= 43 && c.size() <= 128 && std::all_of(c.begin(), c.end(), [](char ch) {
               return std::isalnum(static_cast<unsigned char>(ch)) || ch == '-' || ch == '.' ||
                      ch == '_' || ch == '~';
           });
}

void googleAuthorize(Backend& b, const httplib::Request& req, httplib::Response& res) {
    Params p = paramsOf(req);
    if (refusedAsNotText(p, res, "Google", "Error 400: invalid_request")) {
        return;
    }
    // An unknown client gets a 401 page rather than a redirect, because its redirect address has
    // not been checked yet.
    if (p["client_id"] != b.options.googleClientId) {
        sendHtml(res, 401,
                 page("Google",
                      "<h1>Error 401: invalid_client</h1><p>The OAuth client "
                      "was not found.</p>"));
        return;
    }
    const std::string& redirectUri = p["redirect_uri"];
    if (!loopbackRedirect(redirectUri)) {
        sendHtml(res, 400,
                 page("Google",
                      "<h1>Error 400: redirect_uri_mismatch</h1><p>Only "
                      "http://127.0.0.1 loopback addresses are allowed.</p>"));
        return;
    }
    const std::string& state = p["state"];
    // Redirects only to a redirect_uri that has already passed the loopback check above.
    auto fail = [&](const std::string& error, const std::string& description) {
        redirect(res, withQuery(redirectUri, {{"error", error},
                                              {"error_description", description},
                                              {"state", state}}));
    };
    if (p["response_type"] != "code") {
        fail("unsupported_response_type", "Only response_type=code is supported.");
        return;
    }
    std::string scope = " " + p["scope"] + " ";
    if (scope.find(" openid ") == std::string::npos) {
        fail("invalid_scope", "The openid scope is required.");
        return;
    }
    // Only S256 challenges are accepted, and that is the form googleToken checks the verifier
    // against.
    if (p["code_challenge_method"] != "S256" || !validChallenge(p["code_challenge"])) {
        fail("invalid_request", "A code_challenge with code_challenge_method=S256 is required.");
        return;
    }
    // login_hint picks the account, else the configured default is used. The consent form's email
    // field can still replace it on POST.
    std::string email = p["login_hint"].empty() ? b.options.googleAccount : p["login_hint"];
    if (b.options.promptConsent && req.method == "GET") {
        std::string hidden =
            hiddenFields(p, {"client_id", "redirect_uri", "response_type", "scope",
                             "code_challenge", "code_challenge_method", "state", "prompt"});
        sendHtml(res, 200,
                 page("Google", consentForm("/o/oauth2/v2/auth", "Sign in to Veltrakin with Google",
                                            hidden, "Google account", "email", email)));
        return;
    }
    if (req.method == "POST") {
        if (p["decision"] != "approve") {
            redirect(res, withQuery(redirectUri, {{"error", "access_denied"}, {"state", state}}));
            return;
        }
        if (!p["email"].empty()) {
            email = p["email"];
        }
    }
    std::string local = email.substr(0, email.find('@'));
    std::string name = local.empty() ? "Pilot" : local;
    name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    std::string code = b.links->issueGoogleCode({p["client_id"], redirectUri, p["code_challenge"],
                                                 email, digitsFor("google:" + email, 21), name, 0});
    redirect(res, withQuery(redirectUri, {{"state", state},
                                          {"code", code},
                                          {"scope", "email profile openid"},
                                          {"authuser", "0"},
                                          {"prompt", "consent"}}));
}

void googleToken(Backend& b, const httplib::Request& req, httplib::Response& res) {
    // Only the form body is read here; query parameters play no part.
    Params p = parseForm(req.body);
    auto error = [&](int status, const std::string& code, const std::string& description) {
        sendJson(res, status, {{"error", code}, {"error_description", description}});
    };
    if (p["grant_type"] != "authorization_code") {
        error(400, "unsupported_grant_type", "Invalid grant_type: " + p["grant_type"]);
        return;
    }
    if (p["client_id"] != b.options.googleClientId ||
        !constantTimeEquals(p["client_secret"], b.options.googleClientSecret)) {
        error(401, "invalid_client", "Unauthorized");
        return;
    }
    auto code = b.links->takeGoogleCode(p["code"]);
    if (!code) {
        error(400, "invalid_grant", "Bad Request");
        return;
    }
    // The code must come back with the same client and redirect address it was issued for at the
    // authorize step.
    if (code->clientId != p["client_id"]) {
        error(400, "invalid_grant", "Bad Request");
        return;
    }
    if (code->redirectUri != p["redirect_uri"]) {
        error(400, "redirect_uri_mismatch", "Bad Request");
        return;
    }
    if (p["code_verifier"].empty()) {
        error(400, "invalid_grant", "Missing code verifier.");
        return;
    }
    // The verifier is hashed with SHA-256 and base64url-encoded, then compared with the S256
    // challenge stored with the code.
    if (!constantTimeEquals(base64UrlEncode(sha256(p["code_verifier"])), code->challenge)) {
        error(400, "invalid_grant", "Invalid code verifier.");
        return;
    }
    std::int64_t now = b.clock.nowSeconds();
    // The ID token is valid for one hour from now.
    std::string idToken = b.accounts->key().signJwt({{"iss", "https://accounts.google.com"},
                                                     {"azp", code->clientId},
                                                     {"aud", code->clientId},
                                                     {"sub", code->sub},
                                                     {"email", code->email},
                                                     {"email_verified", true},
                                                     {"name", code->name},
                                                     {"iat", now},
                                                     {"exp", now + 3600}});
    std::string accessToken = "ya29.local-" + randomId(60);
    // The access token is recorded in b.links together with the account's subject, e-mail and
    // name.
    b.links->rememberAccessToken(accessToken, {code->sub, code->email, code->name});
    sendJson(res, 200,
             {{"access_token", accessToken},
              {"expires_in", 3599},
              {"scope",
               "openid https://www.googleapis.com/auth/userinfo.email "
               "https://www.googleapis.com/auth/userinfo.profile"},
              {"token_type", "Bearer"},
              {"id_token", idToken}});
}

}  // namespace

void addPageRoutes(RouteTable& routes, Backend& backend) {
    // The handlers hold a reference to backend, so it must outlive the route table; the third
    // argument is ignored.
    auto discord = [&backend](const httplib::Request& req, httplib::Response& res,
                              const std::string&) { discordAuthorize(backend, req, res); };
    routes.exact("GET", "/api/oauth2/authorize", discord);
    routes.exact("POST", "/api/oauth2/authorize", discord);
    auto google = [&backend](const httplib::Request& req, httplib::Response& res,
                             const std::string&) { googleAuthorize(backend, req, res); };
    routes.exact("GET", "/o/oauth2/v2/auth", google);
    routes.exact("POST", "/o/oauth2/v2/auth", google);
    routes.exact("POST", "/token",
                 [&backend](const httplib::Request& req, httplib::Response& res,
                            const std::string&) { googleToken(backend, req, res); });
}

}  // namespace veltrakin::backend
