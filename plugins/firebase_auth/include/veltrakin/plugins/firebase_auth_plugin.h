// The Firebase Authentication plug-in. Every call names its app ("appName",
// "[DEFAULT]" when absent); failures answer ChannelError with the
// Authentication code ("wrong-password", "network-request-failed", …).
//
// Method channel "veltrakin/firebase_auth":
//   "currentUser" → user|null
//   "signInWithEmailAndPassword", "createUserWithEmailAndPassword" {"email", "password"} → user
//   "signInWithCredential" {"providerId": "google.com", "idToken", "accessToken"?} → user
//   "sendEmailVerification" → null;  "sendPasswordResetEmail" {"email"} → null
//   "signOut" → null
//   "getIdTokenResult" {"forceRefresh"} → {"token", "claims", "expirationTime",
//                                          "issuedAtTime", "authTime", "signInProvider"}
// Event channel "veltrakin/firebase_auth/idTokenChanges": user|null, the
// current one first, then after every sign-in, sign-out and token refresh.
#pragma once

#include "veltrakin/engine/channels/messenger.h"

namespace veltrakin::plugins {

class FirebaseAuthPlugin {
  public:
    explicit FirebaseAuthPlugin(engine::Messenger& messenger);
    ~FirebaseAuthPlugin();
    FirebaseAuthPlugin(const FirebaseAuthPlugin&) = delete;
    FirebaseAuthPlugin& operator=(const FirebaseAuthPlugin&) = delete;

  private:
    engine::Future<engine::Value> handle(std::string method, engine::Value arguments);

    engine::Messenger& messenger_;
};

}  // namespace veltrakin::plugins
