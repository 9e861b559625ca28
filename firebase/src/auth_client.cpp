/*
 * Signs users in with email and password or a Google credential over the REST services, keeps one
 * session in memory and keeps a JSON copy of it in the credential store. The constructor starts
 * restore, which loads and checks the saved text; sign-ins, token reads and signOut wait on
 * restored() first. Every change of session goes through setSession, which bumps the generation,
 * resets the refresh timer, queues a store write behind the previous one and tells the listeners.
 * refreshOnce updates the tokens in place and drops answers that belong to an older generation.
 * Coroutines test a weak pointer to alive_ after each await, because the client may have been
 * destroyed meanwhile.
 */
#include "veltrakin/firebase/auth_client.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <algorithm>
#include <cstdio>

#include "veltrakin/engine/channels/json_value.h"
#include "veltrakin/firebase/auth_error_map.h"
#include "veltrakin/firebase/credential_store.h"
#include "veltrakin/firebase/error.h"
#include "veltrakin/firebase/http_client.h"
#include "veltrakin/firebase/json_value.h"

namespace veltrakin::firebase {

namespace {

std::string percentEncoded(const std::string& text) {
    // Every byte outside the unreserved set is encoded, so a key or token containing '&', '=' or
    // '+' cannot break the query string or the form body.
    return QUrl::toPercentEncoding(QString::fromStdString(text)).toStdString();
}

std::int64_t millisOf(engine::Scheduler::Clock::time_point t) {
    // Every expiry in the session uses this millisecond scale of the scheduler's clock, so it can
    // be compared directly with loop_.now().
    return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

// A string is parsed with stoll, which reads a leading number ("3600s" gives 3600); an integer is
// taken as it is; a float, a bool or text that cannot be parsed gives the fallback.
std::int64_t secondsField(const nlohmann::json& reply, const char* key, std::int64_t fallback) {
    auto it = reply.find(key);
    if (it == reply.end()) {
        return fallback;
    }
    if (it->is_string()) {
        try {
            return std::stoll(it->get<std::string>());
        } catch (const std::exception&) {
            return fallback;
        }
    }
    return it->is_number_integer() ? it->get<std::int64_t>() : fallback;
}

// The lifetime a token answer gives in seconds, in milliseconds: 3600 s
// when it gives none, and never outside kMinTokenLifetimeMs to
// kMaxTokenLifetimeMs. A token must outlive the refresh margin when it
// arrives, or every use (and every listener reopened for it) would refresh
// it again at once.
std::int64_t lifetimeMs(const nlohmann::json& reply, const char* key) {
    constexpr std::int64_t kMinSeconds = AuthClient::kMinTokenLifetimeMs / 1000;
    constexpr std::int64_t kMaxSeconds = AuthClient::kMaxTokenLifetimeMs / 1000;
    // With a margin of 5 minutes the bounds are 600 s and 86400 s: "30" becomes 600000 ms, a
    // missing field becomes 3600000 ms, and "100000" becomes 86400000 ms.
    return std::clamp<std::int64_t>(secondsField(reply, key, 3600), kMinSeconds, kMaxSeconds) *
           1000;
}

// An instant of the token's claims (seconds since the epoch) in
// milliseconds; 0 when absent. Instants past the year 9999 read as its end.
std::int64_t claimMillis(const engine::ValueMap& claims, const char* key) {
    constexpr std::int64_t kLastSecond = 253402300799;  // 9999-12-31T23:59:59Z
    auto it = claims.find(key);
    if (it == claims.end() || !it->second.isInt()) {
        return 0;
    }
    // A negative claim reads as 0, and a value in range is only scaled; for example, 1700000000
    // becomes 1700000000000.
    return std::clamp<std::int64_t>(it->second.asInt(), 0, kLastSecond) * 1000;
}

std::string textField(const nlohmann::json& reply, const char* key) {
    auto it = reply.find(key);
    // An absent field and a field that is not a string both read as empty, and callers treat empty
    // as missing.
    return it != reply.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The reply's JSON, read with the nesting limit: none when it is no JSON or
// nests too deep.
std::optional<nlohmann::json> replyJson(const HttpResponse& response) {
    return engine::parseBoundedJson(response.body);
}

// The failure an HTTP answer stands for.
AuthError failureOf(const HttpResponse& response) {
    // A missing answer is tested first, so a timeout never tries to read a body.
    if (response.noAnswer) {
        return AuthError(kNetworkRequestFailed, "A network error occurred (no answer).");
    }
    auto json = replyJson(response);
    // The service's error body has the form {"error": {"message": ...}}; the code comes from the
    // message and the full message is kept as the text.
    if (json && json->is_object() && json->contains("error") && (*json)["error"].is_object()) {
        std::string message = textField((*json)["error"], "message");
        return AuthError(authCodeForServiceMessage(message), message);
    }
    // A body that is not the service's error JSON reports only the status, for example "HTTP
    // status 502".
    return AuthError("internal-error", "HTTP status " + std::to_string(response.status));
}

nlohmann::json parseSuccess(const HttpResponse& response) {
    // Only a 2xx status counts as success, so a redirect's 3xx becomes a failure.
    if (response.noAnswer || response.status < 200 || response.status >= 300) {
        throw failureOf(response);
    }
    auto json = replyJson(response);
    // An array or a scalar is refused, so callers can look up keys in the reply without checking
    // its type.
    if (!json || !json->is_object()) {
        throw AuthError("internal-error", "The service answered something that is not JSON.");
    }
    return std::move(*json);
}

// Whether the saved session's field `key` is absent or of the type `is` checks.
template <typename Check>
bool absentOr(const nlohmann::json& saved, const char* key, Check is) {
    auto it = saved.find(key);
    return it == saved.end() || is(*it);
}

// Request bodies are built outside the coroutines (g++ 12 mishandles braced
// JSON initialisers inside them).
nlohmann::json passwordBody(const std::string& email, const std::string& password) {
    // With returnSecureToken the answer carries the idToken and the refreshToken; completeSignIn
    // throws when either is missing.
    return {{"email", email}, {"password", password}, {"returnSecureToken", true}};
}

nlohmann::json idpBody(const std::string& postBody) {
    // The Google credential travels form-encoded inside the JSON's postBody field.
    return {{"postBody", postBody},
            {"requestUri", "http://localhost"},
            {"returnIdpCredential", true},
            {"returnSecureToken", true}};
}

nlohmann::json oobBody(const std::string& type, const std::string& key, const std::string& value) {
    // The key is idToken for VERIFY_EMAIL and email for PASSWORD_RESET.
    return {{"requestType", type}, {key, value}};
}

bool endsSession(const std::string& code) {
    // Only these codes end the session after a failed refresh; a network failure or any other code
    // keeps the user signed in, and the next use tries again.
    return code == "user-token-expired" || code == "user-not-found" || code == "user-disabled";
}

}  // namespace

AuthEndpoints AuthEndpoints::emulator(const std::string& hostPort) {
    return {"http://" + hostPort + "/identitytoolkit.googleapis.com/v1",
            "http://" + hostPort + "/securetoken.googleapis.com/v1"};
}

AuthEndpoints AuthEndpoints::fromEnvironment() {
    if (auto host = emulatorHost("FIREBASE_AUTH_EMULATOR_HOST")) {
        return emulator(*host);
    }
    return {"https://identitytoolkit.googleapis.com/v1", "https://securetoken.googleapis.com/v1"};
}

AuthClient::AuthClient(std::string apiKey, AuthEndpoints endpoints,
                       std::shared_ptr<HttpClient> http, std::shared_ptr<CredentialStore> store,
                       engine::Scheduler& loop)
    : apiKey_(std::move(apiKey)),
      endpoints_(std::move(endpoints)),
      http_(std::move(http)),
      store_(std::move(store)),
      loop_(loop) {
    // The returned future is not kept; callers wait on restored(), which the coroutine completes
    // itself.
    restore().ignore();
}

AuthClient::~AuthClient() {
    *alive_ = false;
    // The timer is cancelled so its callback cannot reach members after they are freed.
    if (refreshTimer_ != 0) {
        loop_.cancelTimer(refreshTimer_);
    }
    for (auto& [id, listener] : listeners_) {
        // Closing each listener ends its stream, so subscribers see the end instead of waiting.
        listener.close();
    }
}

engine::Future<void> AuthClient::restored() const {
    return restoredPromise_.future();
}

engine::Future<void> AuthClient::restore() {
    // The weak pointer is taken before the first await; once the coroutine resumes, expired() is
    // the only test that does not touch `this`.
    std::weak_ptr<bool> alive = alive_;
    std::optional<std::string> saved;
    try {
        saved = co_await store_->load();
    } catch (const std::exception&) {
        saved.reset();  // an unreadable store counts as no saved session
    }
    if (alive.expired()) {
        co_return;
    }
    // The saved session is used only while generation_ is still 0, so it can never replace a
    // session set after construction.
    if (saved && generation_ == 0) {
        std::optional<Session> session = readSaved(*saved, millisOf(loop_.now()));
        if (session) {
            session_ = std::move(session);
            // A saved token that is already stale gives a negative delay, which scheduleRefresh
            // raises to 0, so the refresh starts at once.
            scheduleRefresh();
        } else {
            // What cannot be read is no session: it goes, and the user starts
            // signed out. The line names no part of the saved text.
            std::fprintf(stderr, "[auth] saved session unreadable; removed, signed out\n");
            savedSessionRemoved_ = true;
            try {
                co_await store_->clear();
            } catch (const std::exception&) {
                // The store reports its own failure; the start goes on.
            }
            if (alive.expired()) {
                co_return;
            }
        }
    }
    // Both branches, with a session and without one, reach this point; notify then gives any
    // listener that subscribed before the restore its first value.
    restored_ = true;
    restoredPromise_.setValue();
    notify();
}

std::optional<AuthClient::Session> AuthClient::readSaved(const std::string& text,
                                                         std::int64_t nowMs) {
    const std::optional<nlohmann::json> json = engine::parseBoundedJson(text);
    if (!json || !json->is_object()) {
        return std::nullopt;
    }
    const auto isText = [](const nlohmann::json& v) { return v.is_string(); };
    const auto isBool = [](const nlohmann::json& v) { return v.is_boolean(); };
    const auto isInteger = [](const nlohmann::json& v) { return v.is_number_integer(); };
    // uid and refreshToken must be non-empty strings; the other fields may be absent but must not
    // be of another type, so for example "emailVerified":"yes" rejects the whole session.
    if (textField(*json, "uid").empty() || textField(*json, "refreshToken").empty() ||
        !absentOr(*json, "email", isText) || !absentOr(*json, "displayName", isText) ||
        !absentOr(*json, "idToken", isText) || !absentOr(*json, "emailVerified", isBool) ||
        !absentOr(*json, "expiresAtMs", isInteger)) {
        return std::nullopt;
    }
    Session session;
    session.user.uid = textField(*json, "uid");
    session.user.email = textField(*json, "email");
    session.user.displayName = textField(*json, "displayName");
    // absentOr has already required a bool here, so value() cannot throw.
    session.user.emailVerified = json->value("emailVerified", false);
    // An absent idToken gives an empty token with no claims.
    session.setIdToken(textField(*json, "idToken"));
    session.refreshToken = textField(*json, "refreshToken");
    // An unsigned integer past the signed range reads as a negative one;
    // either way the expiry is kept between the epoch and a token's longest
    // lifetime from now.
    const auto expiresAt = json->value("expiresAtMs", std::int64_t{0});
    // For example, with nowMs 1000000 a saved expiry of 10^15 becomes 87400000, and -5 becomes 0,
    // which triggers a refresh at once.
    session.expiresAtMs = std::clamp<std::int64_t>(expiresAt, 0, nowMs + kMaxTokenLifetimeMs);
    return session;
}

std::optional<UserInfo> AuthClient::currentUser() const {
    if (!session_) {
        return std::nullopt;
    }
    return session_->user;
}

engine::Future<nlohmann::json> AuthClient::callToolkit(std::string method, nlohmann::json body) {
    // For example, ".../v1/accounts:signUp?key=" followed by the encoded key.
    std::string url =
        endpoints_.identityToolkit + "/accounts:" + method + "?key=" + percentEncoded(apiKey_);
    HttpResponse response = co_await http_->post(url, "application/json", body.dump());
    // A status other than 2xx throws an AuthError, which reaches the caller through the returned
    // future.
    co_return parseSuccess(response);
}

void AuthClient::Session::setIdToken(std::string token) {
    idToken = std::move(token);
    // The claims are decoded once here, so resultOf and completeSignIn read them without parsing
    // the token again.
    claims = claimsOfIdToken(idToken);
}

engine::Future<UserInfo> AuthClient::completeSignIn(nlohmann::json reply) {
    Session session;
    session.user.uid = textField(reply, "localId");
    session.user.email = textField(reply, "email");
    session.user.displayName = textField(reply, "displayName");
    session.setIdToken(textField(reply, "idToken"));
    session.refreshToken = textField(reply, "refreshToken");
    // Without any one of the user id, the ID token or the refresh token the session could not
    // identify the user or be refreshed, so nothing is set or stored.
    if (session.user.uid.empty() || session.idToken.empty() || session.refreshToken.empty()) {
        throw AuthError("internal-error", "The sign-in answer lacks the user or its tokens.");
    }
    const auto& claims = session.claims;
    // emailVerified comes from the token's email_verified claim; it stays false when the claim is
    // absent or not a bool.
    if (auto it = claims.find("email_verified"); it != claims.end() && it->second.isBool()) {
        session.user.emailVerified = it->second.asBool();
    }
    session.expiresAtMs = millisOf(loop_.now()) + lifetimeMs(reply, "expiresIn");
    UserInfo user = session.user;
    // The session is set before the user is returned, so the caller already sees the new user
    // through currentUser and the listeners when it resumes.
    setSession(std::move(session));
    co_return user;
}

engine::Future<UserInfo> AuthClient::signInWithEmailAndPassword(std::string email,
                                                                std::string password) {
    // Waiting here makes the restored state come first, so listeners see it before any new
    // sign-in.
    co_await restored();
    nlohmann::json body = passwordBody(email, password);
    nlohmann::json reply = co_await callToolkit("signInWithPassword", std::move(body));
    co_return co_await completeSignIn(std::move(reply));
}

engine::Future<UserInfo> AuthClient::createUserWithEmailAndPassword(std::string email,
                                                                    std::string password) {
    co_await restored();
    nlohmann::json body = passwordBody(email, password);
    nlohmann::json reply = co_await callToolkit("signUp", std::move(body));
    co_return co_await completeSignIn(std::move(reply));
}

engine::Future<UserInfo> AuthClient::signInWithGoogleCredential(
    std::string idToken, std::optional<std::string> accessToken) {
    co_await restored();
    // The values are percent-encoded because postBody is itself form-encoded; an empty access
    // token is left out, like a missing one.
    std::string postBody = "id_token=" + percentEncoded(idToken);
    if (accessToken && !accessToken->empty()) {
        postBody += "&access_token=" + percentEncoded(*accessToken);
    }
    postBody += "&providerId=google.com";
    nlohmann::json body = idpBody(postBody);
    nlohmann::json reply = co_await callToolkit("signInWithIdp", std::move(body));
    co_return co_await completeSignIn(std::move(reply));
}

engine::Future<void> AuthClient::sendEmailVerification() {
    // getIdToken refreshes a stale token first; when signed out it gives none, which becomes
    // "no-current-user".
    auto token = co_await getIdToken(false);
    if (!token) {
        throw AuthError("no-current-user", "No user is signed in.");
    }
    nlohmann::json body = oobBody("VERIFY_EMAIL", "idToken", *token);
    co_await callToolkit("sendOobCode", std::move(body));
}

engine::Future<void> AuthClient::sendPasswordResetEmail(std::string email) {
    // No session and no wait for the restore are needed, because only the email is sent.
    nlohmann::json body = oobBody("PASSWORD_RESET", "email", email);
    co_await callToolkit("sendOobCode", std::move(body));
}

engine::Future<void> AuthClient::signOut() {
    co_await restored();
    setSession(std::nullopt);
    // Signed out at once; done once the store has forgotten the session too,
    // so a program that quits now starts signed out.
    engine::Future<void> cleared = storeWrite_;
    co_await cleared;
}

void AuthClient::setSession(std::optional<Session> session) {
    // The generation changes first, so a refresh answer still on its way for the old session sees
    // the mismatch and is dropped.
    ++generation_;
    session_ = std::move(session);
    scheduleRefresh();
    writeStore(session_ ? std::optional<std::string>(savedForm(*session_)) : std::nullopt);
    notify();
}

namespace {

// One write to the store after the one before it (at once when that one has
// ended). A store that fails says so here; the keychain's own store falls
// back to memory and says so itself.
engine::Future<void> writeAfter(engine::Future<void> before, std::shared_ptr<CredentialStore> store,
                                std::optional<std::string> text) {
    // Each write waits for the one before it, so saves and clears reach the store in call order; a
    // sign-in followed by a sign-out leaves the store cleared even when the save answers slowly.
    if (!before.isReady()) {
        co_await before;
    }
    try {
        if (text) {
            co_await store->save(std::move(*text));
        } else {
            co_await store->clear();
        }
    } catch (const std::exception& e) {
        // The store's error names the failure, never the stored text.
        std::fprintf(stderr, "[auth] session not written to the credential store (%s)\n", e.what());
    }
}

}  // namespace

void AuthClient::writeStore(std::optional<std::string> text) {
    // The previous future is passed in and kept alive by the new write, and storeWrite_ becomes
    // the new end of the chain.
    storeWrite_ = writeAfter(storeWrite_, store_, std::move(text));
}

engine::Future<void> AuthClient::refresh() {
    if (!session_) {
        throw AuthError("no-current-user", "No user is signed in.");
    }
    // Callers that arrive during a refresh share one request: a second forced getIdToken waits on
    // the same future instead of posting again.
    if (!refreshing_) {
        refreshing_ = refreshOnce(generation_);
    }
    // A copy is awaited because refreshOnce resets refreshing_ before it completes, which would
    // otherwise destroy the future being awaited.
    engine::Future<void> running = *refreshing_;
    co_await running;
}

engine::Future<void> AuthClient::refreshOnce(std::uint64_t generation) {
    std::weak_ptr<bool> alive = alive_;
    // The refresh token is read before the first await; refresh only starts this coroutine while a
    // session exists.
    std::string body =
        "grant_type=refresh_token&refresh_token=" + percentEncoded(session_->refreshToken);
    std::string url = endpoints_.secureToken + "/token?key=" + percentEncoded(apiKey_);
    HttpResponse response;
    try {
        response = co_await http_->post(url, "application/x-www-form-urlencoded", body);
    } catch (...) {
        // The shared future is cleared so the next call can try again, but only while the client
        // still exists.
        if (!alive.expired()) {
            refreshing_.reset();
        }
        throw;
    }
    // When the client was destroyed during the request, the coroutine fails instead of touching
    // its members.
    if (alive.expired()) {
        throw AuthError("app-deleted", "The client was deleted.");
    }
    // The future is cleared before the generation check, so a refresh started for an old session
    // does not hold up new ones.
    refreshing_.reset();
    // For example, a refresh started at generation 3 whose user signed out (generation 4) must not
    // write the old tokens into the new state.
    if (generation != generation_ || !session_) {
        co_return;  // signed out or another user signed in meanwhile
    }
    nlohmann::json reply;
    std::exception_ptr failure;
    bool signOutNow = false;
    try {
        reply = parseSuccess(response);
    } catch (const AuthError& error) {
        failure = std::current_exception();
        signOutNow = endsSession(error.code());
    }
    if (failure) {
        if (signOutNow) {
            // setSession bumps the generation and clears the store; the error still reaches the
            // caller afterwards.
            setSession(std::nullopt);  // the service no longer accepts this session
        }
        std::rethrow_exception(failure);
    }
    std::string idToken = textField(reply, "id_token");
    if (idToken.empty()) {
        throw AuthError("internal-error", "The token answer lacks the ID token.");
    }
    session_->setIdToken(std::move(idToken));
    // When the answer omits the refresh token, the old one is kept.
    if (auto refreshToken = textField(reply, "refresh_token"); !refreshToken.empty()) {
        session_->refreshToken = refreshToken;
    }
    session_->expiresAtMs = millisOf(loop_.now()) + lifetimeMs(reply, "expires_in");
    // The session is updated in place rather than through setSession, so the generation stays the
    // same, while the store and the listeners still get the new token.
    writeStore(savedForm(*session_));
    scheduleRefresh();
    notify();
}

void AuthClient::scheduleRefresh() {
    if (refreshTimer_ != 0) {
        loop_.cancelTimer(refreshTimer_);
        refreshTimer_ = 0;
    }
    if (!session_) {
        return;
    }
    // For example, with a lifetime of 3600000 ms the timer fires after 3300000 ms; a session
    // already inside the margin gives a negative delay, which becomes 0.
    std::int64_t due = session_->expiresAtMs - kRefreshMarginMs - millisOf(loop_.now());
    std::weak_ptr<bool> alive = alive_;
    refreshTimer_ =
        loop_.startTimer(std::chrono::milliseconds(std::max<std::int64_t>(due, 0)), [this, alive] {
            if (alive.expired()) {
                return;
            }
            // The id is cleared before refresh, so scheduleRefresh inside refreshOnce does not
            // cancel a timer that has already fired.
            refreshTimer_ = 0;
            if (session_) {
                // A failed early refresh is tried again on next use.
                refresh().ignore();
            }
        });
}

engine::Future<IdTokenResult> AuthClient::getIdTokenResult(bool forceRefresh) {
    co_await restored();
    if (!session_) {
        throw AuthError("no-current-user", "No user is signed in.");
    }
    // For example, with an expiry at 10000000 and now at 9800000, now is past 9700000, so the
    // token is refreshed.
    if (forceRefresh || millisOf(loop_.now()) >= session_->expiresAtMs - kRefreshMarginMs) {
        co_await refresh();
    }
    // This is checked again because the refresh returns quietly when the user signed out while it
    // was running.
    if (!session_) {
        throw AuthError("no-current-user", "No user is signed in.");
    }
    co_return resultOf(*session_);
}

engine::Future<std::optional<std::string>> AuthClient::getIdToken(bool forceRefresh) {
    co_await restored();
    // Signed out gives none here instead of the error that getIdTokenResult raises.
    if (!session_) {
        co_return std::nullopt;
    }
    IdTokenResult result = co_await getIdTokenResult(forceRefresh);
    co_return std::optional<std::string>(result.token);
}

std::string AuthClient::savedForm(const Session& session) {
    // Every field is written, so readSaved accepts its own output; expiresAtMs is kept on the
    // loop's millisecond scale.
    nlohmann::json json = {{"uid", session.user.uid},
                           {"email", session.user.email},
                           {"displayName", session.user.displayName},
                           {"emailVerified", session.user.emailVerified},
                           {"idToken", session.idToken},
                           {"refreshToken", session.refreshToken},
                           {"expiresAtMs", session.expiresAtMs}};
    return json.dump();
}

IdTokenResult AuthClient::resultOf(const Session& session) const {
    IdTokenResult result;
    result.token = session.idToken;
    result.claims = session.claims;
    // These times come from the token's claims, not from expiresAtMs, so they are 0 when the token
    // has no readable claims.
    result.expirationTimeMs = claimMillis(result.claims, "exp");
    result.issuedAtMs = claimMillis(result.claims, "iat");
    result.authTimeMs = claimMillis(result.claims, "auth_time");
    if (auto it = result.claims.find("firebase"); it != result.claims.end()) {
        result.signInProvider = it->second.stringOr("sign_in_provider");
    }
    return result;
}

engine::Stream<std::optional<UserInfo>> AuthClient::idTokenChanges() {
    engine::StreamController<std::optional<UserInfo>> controller;
    auto id = nextListener_++;
    std::weak_ptr<bool> alive = alive_;
    // Cancelling a subscription removes its controller; the alive test is needed because the
    // stream can outlive the client.
    controller.setOnCancel([this, alive, id] {
        if (!alive.expired()) {
            listeners_.erase(id);
        }
        return engine::makeReadyFuture();
    });
    listeners_.emplace(id, controller);
    // Before the restore a new listener gets nothing here; restore's notify gives its first value,
    // so each listener gets exactly one first value.
    if (restored_) {
        controller.add(currentUser());
    }
    return controller.stream();
}

void AuthClient::notify() {
    auto user = currentUser();
    for (auto& [id, listener] : listeners_) {
        // Closed listeners are skipped, but they stay in the map until their cancel removes them.
        if (!listener.isClosed()) {
            listener.add(user);
        }
    }
}

}  // namespace veltrakin::firebase
