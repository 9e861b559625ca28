// The application's Firebase Authentication client, over the Authentication
// plug-in's channels. One instance per Firebase app, process-wide.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/firebase/firebase_core.h"
#include "app/firebase/firebase_exception.h"
#include "veltrakin/engine/async/future.h"
#include "veltrakin/engine/async/stream.h"
#include "veltrakin/engine/channels/value.h"

namespace veltrakin::app::firebase {

// An Authentication failure; `code` is the Authentication code
// ("wrong-password", "email-already-in-use", "network-request-failed", …).
class FirebaseAuthException : public FirebaseException {
  public:
    FirebaseAuthException(std::string code, std::string message)
        : FirebaseException("firebase_auth", std::move(code), std::move(message)) {}
};

struct IdTokenResult {
    std::string token;
    engine::ValueMap claims;          // the token's claims, custom ones included
    std::int64_t expirationTime = 0;  // milliseconds since the epoch
    std::int64_t issuedAtTime = 0;
    std::int64_t authTime = 0;
    std::string signInProvider;
};

class User {
  public:
    User(std::string appName, std::string uid, std::string email,
         std::optional<std::string> displayName, bool emailVerified);

    const std::string& uid() const { return uid_; }
    const std::string& email() const { return email_; }
    const std::optional<std::string>& displayName() const { return displayName_; }
    bool emailVerified() const { return emailVerified_; }

    // The cached ID token and its claims; a forced refresh fetches new ones.
    engine::Future<IdTokenResult> getIdTokenResult(bool forceRefresh = false) const;
    engine::Future<std::string> getIdToken(bool forceRefresh = false) const;
    engine::Future<void> sendEmailVerification() const;

    bool operator==(const User&) const = default;

  private:
    std::string appName_;
    std::string uid_;
    std::string email_;
    std::optional<std::string> displayName_;
    bool emailVerified_ = false;
};

struct UserCredential {
    std::optional<User> user;
};

struct AuthCredential {
    std::string providerId;
    std::optional<std::string> idToken;
    std::optional<std::string> accessToken;
};

struct GoogleAuthProvider {
    static constexpr const char* kProviderId = "google.com";
    static AuthCredential credential(std::optional<std::string> idToken,
                                     std::optional<std::string> accessToken = std::nullopt) {
        return {kProviderId, std::move(idToken), std::move(accessToken)};
    }
};

class FirebaseAuth {
  public:
    // The client of the default app / of the given app.
    static FirebaseAuth& instance();
    static FirebaseAuth& instanceFor(const FirebaseApp& app);

    // The signed-in user as last reported by the plug-in, or none.
    std::optional<User> currentUser() const { return currentUser_; }

    // The current user (or none) first, then after every sign-in, sign-out
    // and token refresh. A new stream per call.
    engine::Stream<std::optional<User>> idTokenChanges();

    engine::Future<UserCredential> signInWithEmailAndPassword(std::string email,
                                                              std::string password);
    engine::Future<UserCredential> createUserWithEmailAndPassword(std::string email,
                                                                  std::string password);
    engine::Future<UserCredential> signInWithCredential(AuthCredential credential);
    engine::Future<void> sendPasswordResetEmail(std::string email);
    engine::Future<void> signOut();

    // Used by the core client when the app is created.
    static void seedCurrentUser(const std::string& appName, const engine::Value& user);
    static void resetForTesting();

    ~FirebaseAuth();

  private:
    explicit FirebaseAuth(std::string appName);
    static FirebaseAuth& forName(const std::string& appName);
    engine::Future<UserCredential> signIn(std::string method, engine::Value arguments);
    std::optional<User> remember(const engine::Value& user);

    std::string appName_;
    std::optional<User> currentUser_;
    engine::Subscription watch_;
};

// One call of the Authentication channel for an app; channel failures become
// FirebaseAuthException.
engine::Future<engine::Value> invokeAuth(std::string appName, std::string method,
                                         engine::ValueMap arguments);

}  // namespace veltrakin::app::firebase
