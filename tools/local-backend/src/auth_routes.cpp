/*
 * Serves the Identity Toolkit account operations and the Secure Token refresh endpoint over the
 * shared Backend. Each POST body is decoded by bodyOf, dispatched by operation name in
 * handleAccounts to the AccountStore, and answered as JSON; any AuthError thrown on the way
 * becomes sendAuthError's envelope. Operations that carry an ID token go through accountOfIdToken,
 * which checks the token and then its account's standing, and Google sign-in first resolves the
 * identity from a simulated ID token or a link-registry access token.
 */
#include <algorithm>

#include "http_util.h"
#include "json_text.h"
#include "routes.h"

namespace veltrakin::backend {

namespace {

using nlohmann::json;

// The message appears both at the top of the error and in its single-entry errors list, and the
// HTTP status doubles as the error code.
void sendAuthError(httplib::Response& res, const AuthError& e) {
    sendJson(
        res, e.httpStatus,
        {{"error",
          {{"code", e.httpStatus},
           {"message", e.message},
           {"errors", {{{"message", e.message}, {"domain", "global"}, {"reason", "invalid"}}}}}}});
}

json bodyOf(const httplib::Request& req) {
    // An empty body counts as an object with no fields, so every key then reads as an empty
    // string; any other body that is not a JSON object, unparsable text included, is refused with
    // INVALID_JSON_PAYLOAD.
    if (req.body.empty()) {
        return json::object();
    }
    auto body = json::parse(req.body, nullptr, false);
    if (!body.is_object()) {
        throw AuthError{400, "INVALID_JSON_PAYLOAD"};
    }
    return body;
}

// Missing keys and non-string values both read as the empty string, so callers cannot tell them
// from an explicit empty value.
std::string text(const json& body, const char* key) {
    auto it = body.find(key);
    return it != body.end() && it->is_string() ? it->get<std::string>() : "";
}

json signInFields(const SignInResult& r) {
    json out = {{"idToken", r.idToken},
                {"refreshToken", r.refreshToken},
                {"expiresIn", std::to_string(AccountStore::kTokenLifetimeSeconds)},
                {"localId", r.account.uid},
                {"email", r.account.email}};
    return out;
}

json userInfo(const Account& a) {
    json providers = json::array();
    // Provider entries follow what the account holds: a password entry when a hash is stored, a
    // Google entry when a Google subject is linked, so an account with both lists two.
    if (!a.passwordHash.empty()) {
        providers.push_back({{"providerId", "password"},
                             {"email", a.email},
                             {"federatedId", a.email},
                             {"rawId", a.email},
                             {"displayName", a.displayName}});
    }
    if (!a.googleSub.empty()) {
        providers.push_back({{"providerId", "google.com"},
                             {"email", a.email},
                             {"federatedId", a.googleSub},
                             {"rawId", a.googleSub},
                             {"displayName", a.displayName}});
    }
    json user = {{"localId", a.uid},
                 {"email", a.email},
                 {"emailVerified", a.emailVerified},
                 {"displayName", a.displayName},
                 {"providerUserInfo", providers},
                 {"validSince", std::to_string(a.validSinceSeconds)},
                 {"disabled", a.disabled},
                 {"lastLoginAt", std::to_string(a.lastLoginAtMs)},
                 {"createdAt", std::to_string(a.createdAtMs)}};
    // passwordUpdatedAt goes out as a number while the other times are strings, and is left out
    // for accounts without a password.
    if (!a.passwordHash.empty()) {
        user["passwordUpdatedAt"] = a.passwordUpdatedAtMs;
    }
    if (!a.customClaims.empty()) {
        user["customAttributes"] = jsonText(a.customClaims);
    }
    return user;
}

// The account an ID token acts for, as long as the account still accepts it.
Account accountOfIdToken(Backend& b, const std::string& idToken) {
    auto token = b.accounts->verifyIdToken(idToken);
    // verifyIdToken has already thrown on a bad signature or expiry; this switch maps the
    // account's standing onto the client's errors, a revoked session reading as an invalid token.
    switch (b.accounts->standingOf(token)) {
        case TokenStanding::current:
            break;
        case TokenStanding::revoked:
            throw AuthError{400, "INVALID_ID_TOKEN"};
        case TokenStanding::deleted:
            throw AuthError{400, "USER_NOT_FOUND"};
        case TokenStanding::disabled:
            throw AuthError{400, "USER_DISABLED"};
    }
    auto account = b.accounts->find(token.uid);
    if (!account) {
        throw AuthError{400, "USER_NOT_FOUND"};
    }
    return *account;
}

// The Google identity behind an IdP post body: an ID token of the simulated
// Google page, or an access token it handed out.
LinkRegistry::GoogleIdentity googleIdentity(Backend& b, const std::string& postBody) {
    auto form = parseForm(postBody);
    // Only google.com is accepted; the form is indexed with operator[], so absent fields compare
    // as empty strings.
    if (form["providerId"] != "google.com") {
        throw AuthError{400, "INVALID_PROVIDER_ID : Provider Id is not supported."};
    }
    // An ID token takes precedence over an access token when both are posted. It must verify under
    // this back end's own key, name the expected issuer and the configured Google client id, and
    // carry an integer exp and a string sub.
    if (!form["id_token"].empty()) {
        auto payload = b.accounts->key().verifyJwt(form["id_token"]);
        if (!payload || payload->value("iss", "") != "https://accounts.google.com" ||
            payload->value("aud", "") != b.options.googleClientId ||
            !(*payload)["exp"].is_number_integer() || !(*payload)["sub"].is_string()) {
            throw AuthError{400,
                            "INVALID_IDP_RESPONSE : Invalid Idp Response: id_token is invalid."};
        }
        // Expiry is exclusive: a token whose exp equals the current second is already refused, and
        // advancing the back end's clock expires these tokens.
        if ((*payload)["exp"].get<std::int64_t>() <= b.clock.nowSeconds()) {
            throw AuthError{400, "INVALID_IDP_RESPONSE : Invalid Idp Response: id_token expired."};
        }
        return {(*payload)["sub"].get<std::string>(), payload->value("email", ""),
                payload->value("name", "")};
    }
    if (!form["access_token"].empty()) {
        if (auto who = b.links->accessTokenOwner(form["access_token"])) {
            return *who;
        }
        throw AuthError{400,
                        "INVALID_IDP_RESPONSE : Invalid Idp Response: access_token is invalid."};
    }
    throw AuthError{400, "INVALID_IDP_RESPONSE : Invalid Idp Response: no credential."};
}

// Dispatches on the operation name the route passes in; an unknown name answers 404 NOT_FOUND
// through the same AuthError path.
json handleAccounts(Backend& b, const std::string& op, const json& body) {
    if (op == "signUp") {
        auto r = b.accounts->signUp(text(body, "email"), text(body, "password"),
                                    text(body, "displayName"));
        json out = signInFields(r);
        out["kind"] = "identitytoolkit#SignupNewUserResponse";
        return out;
    }
    if (op == "signInWithPassword") {
        auto r = b.accounts->signInWithPassword(text(body, "email"), text(body, "password"),
                                                b.options.enumerationProtection);
        json out = signInFields(r);
        out["kind"] = "identitytoolkit#VerifyPasswordResponse";
        out["displayName"] = r.account.displayName;
        out["registered"] = true;
        return out;
    }
    if (op == "signInWithIdp") {
        auto who = googleIdentity(b, text(body, "postBody"));
        auto r = b.accounts->signInWithGoogle(who.sub, who.email, who.name);
        json out = signInFields(r);
        // firstName is the name up to the first space, or all of it when there is none, since
        // substr takes npos as "to the end"; lastName is sent only when a space exists. "Alpha
        // Beta Gamma" gives "Alpha" and "Beta Gamma".
        auto space = who.name.find(' ');
        out.update({{"kind", "identitytoolkit#VerifyAssertionResponse"},
                    {"providerId", "google.com"},
                    {"federatedId", "https://accounts.google.com/" + who.sub},
                    {"emailVerified", true},
                    {"displayName", r.account.displayName},
                    {"fullName", who.name},
                    {"firstName", who.name.substr(0, space)},
                    {"isNewUser", r.isNewUser},
                    {"rawUserInfo", jsonText({{"sub", who.sub},
                                              {"email", who.email},
                                              {"email_verified", true},
                                              {"name", who.name}})}});
        if (space != std::string::npos) {
            out["lastName"] = who.name.substr(space + 1);
        }
        return out;
    }
    if (op == "lookup") {
        return {{"kind", "identitytoolkit#GetAccountInfoResponse"},
                {"users", json::array({userInfo(accountOfIdToken(b, text(body, "idToken")))})}};
    }
    if (op == "sendOobCode") {
        std::string type = text(body, "requestType");
        std::string email;
        // VERIFY_EMAIL mails the signed-in account's own address, so it needs a valid ID token;
        // PASSWORD_RESET takes the address from the body instead.
        if (type == "VERIFY_EMAIL") {
            email = accountOfIdToken(b, text(body, "idToken")).email;
        } else if (type == "PASSWORD_RESET") {
            email = text(body, "email");
            if (email.empty()) {
                throw AuthError{400, "MISSING_EMAIL"};
            }
            auto account = b.accounts->findByEmail(email);
            if (!account && b.options.enumerationProtection) {
                // The same answer as for a known address (whose stored form is
                // lower case), and no mail.
                std::transform(email.begin(), email.end(), email.begin(),
                               [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
                return {{"kind", "identitytoolkit#GetOobConfirmationCodeResponse"},
                        {"email", email}};
            }
            if (!account) {
                throw AuthError{400, "EMAIL_NOT_FOUND"};
            }
            // The stored address replaces the typed one, so the code and the reply use the
            // account's own form of it.
            email = account->email;
        } else {
            throw AuthError{400, "INVALID_REQ_TYPE : Unsupported request type"};
        }
        b.accounts->sendOobCode(type, email);
        return {{"kind", "identitytoolkit#GetOobConfirmationCodeResponse"}, {"email", email}};
    }
    throw AuthError{404, "NOT_FOUND"};
}

}  // namespace

void addAuthRoutes(RouteTable& routes, Backend& backend) {
    // A named route, so this one handler serves every accounts: operation; only AuthError is
    // caught here, and other exceptions leave the handler.
    routes.named(
        "POST", "/identitytoolkit.googleapis.com/v1/accounts:",
        [&backend](const httplib::Request& req, httplib::Response& res, const std::string& method) {
            try {
                sendJson(res, 200, handleAccounts(backend, method, bodyOf(req)));
            } catch (const AuthError& e) {
                sendAuthError(res, e);
            }
        });
    routes.exact(
        "POST", "/securetoken.googleapis.com/v1/token",
        [&backend](const httplib::Request& req, httplib::Response& res, const std::string&) {
            try {
                std::map<std::string, std::string> form;
                // A Content-Type containing "json" is read as a JSON object keeping only its
                // string fields; anything else is parsed as a URL-encoded form. Either way a
                // missing grant_type reads as empty and fails as INVALID_GRANT_TYPE.
                if (req.get_header_value("Content-Type").find("json") != std::string::npos) {
                    json body = bodyOf(req);
                    for (const auto& [k, v] : body.items()) {
                        if (v.is_string()) {
                            form[k] = v.get<std::string>();
                        }
                    }
                } else {
                    form = parseForm(req.body);
                }
                if (form["grant_type"] != "refresh_token") {
                    throw AuthError{400, "INVALID_GRANT_TYPE"};
                }
                // The new ID token is sent twice, as access_token and id_token, alongside the
                // rotated refresh token.
                auto r = backend.accounts->refresh(form["refresh_token"]);
                sendJson(res, 200,
                         {{"access_token", r.idToken},
                          {"expires_in", std::to_string(AccountStore::kTokenLifetimeSeconds)},
                          {"token_type", "Bearer"},
                          {"refresh_token", r.refreshToken},
                          {"id_token", r.idToken},
                          {"user_id", r.account.uid},
                          {"project_id", backend.options.project}});
            } catch (const AuthError& e) {
                sendAuthError(res, e);
            }
        });
}

}  // namespace veltrakin::backend
