// Firebase Authentication over the public Identity Toolkit v1 and Secure
// Token REST services. Everything here runs on the application's loop; the
// HTTP requests and the credential store answer through it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "veltrakin/engine/async/future.h"
#include "veltrakin/engine/async/scheduler.h"
#include "veltrakin/engine/async/stream.h"
#include "veltrakin/engine/channels/value.h"
#include "veltrakin/firebase/app_options.h"

namespace veltrakin::firebase {

class HttpClient;
class CredentialStore;

struct AuthEndpoints {
    std::string identityToolkit;  // ".../identitytoolkit.googleapis.com/v1"
    std::string secureToken;      // ".../securetoken.googleapis.com/v1"

    // The hosted services, or FIREBASE_AUTH_EMULATOR_HOST when it is set.
    static AuthEndpoints fromEnvironment();
    static AuthEndpoints emulator(const std::string& hostPort);
};

struct UserInfo {
    std::string uid;
    std::string email;
    std::string displayName;
    bool emailVerified = false;
    bool operator==(const UserInfo&) const = default;
};

struct IdTokenResult {
    std::string token;
    engine::ValueMap claims;  // every claim of the token's payload
    std::int64_t expirationTimeMs = 0;
    std::int64_t issuedAtMs = 0;
    std::int64_t authTimeMs = 0;
    std::string signInProvider;
};

class AuthClient {
  public:
    // Starts restoring the saved session at once.
    AuthClient(std::string apiKey, AuthEndpoints endpoints, std::shared_ptr<HttpClient> http,
               std::shared_ptr<CredentialStore> store, engine::Scheduler& loop);
    ~AuthClient();
    AuthClient(const AuthClient&) = delete;
    AuthClient& operator=(const AuthClient&) = delete;

    // Completes once the saved session has been restored or found absent.
    engine::Future<void> restored() const;
    bool isRestored() const { return restored_; }
    // Whether the restore found a saved session it could not read and removed
    // it. The client has no log of its own: the application's start-up
    // writes the line to its diagnostic log.
    bool savedSessionRemoved() const { return savedSessionRemoved_; }

    std::optional<UserInfo> currentUser() const;

    engine::Future<UserInfo> signInWithEmailAndPassword(std::string email, std::string password);
    engine::Future<UserInfo> createUserWithEmailAndPassword(std::string email,
                                                            std::string password);
    // Signs in with a Google credential: its ID token and, when known, its access token.
    engine::Future<UserInfo> signInWithGoogleCredential(std::string idToken,
                                                        std::optional<std::string> accessToken);
    engine::Future<void> sendEmailVerification();
    engine::Future<void> sendPasswordResetEmail(std::string email);
    engine::Future<void> signOut();

    // The cached ID token, refreshed when forced or close to expiry. Fails
    // "no-current-user" when signed out.
    engine::Future<IdTokenResult> getIdTokenResult(bool forceRefresh);
    // The ID token, or none when signed out. Never refreshes unless forced or stale.
    engine::Future<std::optional<std::string>> getIdToken(bool forceRefresh);

    // The current user (or none) to each new listener once the session is
    // restored, then after every sign-in, sign-out and token refresh.
    engine::Stream<std::optional<UserInfo>> idTokenChanges();

    // Tokens within this margin of their expiry are refreshed before use.
    static constexpr std::int64_t kRefreshMarginMs = 5 * 60 * 1000;
    // The range of a token's lifetime: a token answer that says less or more
    // is held to it, and a saved expiry to no later than the longest from now.
    static constexpr std::int64_t kMinTokenLifetimeMs = 2 * kRefreshMarginMs;
    static constexpr std::int64_t kMaxTokenLifetimeMs = 24 * 60 * 60 * 1000;

  private:
    struct Session {
        UserInfo user;
        std::string idToken;
        // The ID token's claims, read once whenever the token is set.
        engine::ValueMap claims;
        std::string refreshToken;
        std::int64_t expiresAtMs = 0;

        void setIdToken(std::string token);
    };

    engine::Future<void> restore();
    // The session of a saved text; none when the text is not one savedForm
    // writes (no JSON, no user id or refresh token, a field of another type).
    static std::optional<Session> readSaved(const std::string& text, std::int64_t nowMs);
    // POSTs JSON to an Identity Toolkit method; throws AuthError.
    engine::Future<nlohmann::json> callToolkit(std::string method, nlohmann::json body);
    engine::Future<UserInfo> completeSignIn(nlohmann::json reply);
    engine::Future<void> refresh();
    engine::Future<void> refreshOnce(std::uint64_t generation);
    // Replaces the session, saves or clears it in the store and tells the
    // listeners; the session is in force at once, whenever the store answers.
    void setSession(std::optional<Session> session);
    // Saves the text in the store (clears it without one) once the writes
    // before it have ended. Nothing waits for it: the store may hold its
    // answer for as long as a prompt of the system's stays open.
    void writeStore(std::optional<std::string> text);
    void scheduleRefresh();
    void notify();
    IdTokenResult resultOf(const Session& session) const;
    static std::string savedForm(const Session& session);

    std::string apiKey_;
    AuthEndpoints endpoints_;
    std::shared_ptr<HttpClient> http_;
    std::shared_ptr<CredentialStore> store_;
    engine::Scheduler& loop_;

    std::optional<Session> session_;
    // Changes on every sign-in and sign-out: answers for an older session are dropped.
    std::uint64_t generation_ = 0;
    bool restored_ = false;
    bool savedSessionRemoved_ = false;
    engine::Promise<void> restoredPromise_;
    std::optional<engine::Future<void>> refreshing_;
    // The last write to the store; the next one starts when it ends.
    engine::Future<void> storeWrite_ = engine::makeReadyFuture();
    engine::Scheduler::TimerId refreshTimer_ = 0;
    std::map<std::uint64_t, engine::StreamController<std::optional<UserInfo>>> listeners_;
    std::uint64_t nextListener_ = 1;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace veltrakin::firebase
