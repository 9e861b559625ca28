// The Firebase core plug-in: creates Firebase apps for the application over
// the channel "veltrakin/firebase_core".
//
//   "initializeApp" {"appName", "options": {"apiKey", "appId", "messagingSenderId",
//                    "projectId", "authDomain", "storageBucket"}}
//     → {"name", "options", "pluginConstants": {"firebase_auth": {"currentUser": user|null}}}
//     The answer comes once the app's stored session is restored or found absent.
#pragma once

#include "veltrakin/engine/channels/messenger.h"
#include "veltrakin/firebase/app_options.h"

namespace veltrakin::plugins {

class FirebaseCorePlugin {
  public:
    explicit FirebaseCorePlugin(engine::Messenger& messenger);
    ~FirebaseCorePlugin();
    FirebaseCorePlugin(const FirebaseCorePlugin&) = delete;
    FirebaseCorePlugin& operator=(const FirebaseCorePlugin&) = delete;

  private:
    engine::Future<engine::Value> handle(std::string method, engine::Value arguments);
    engine::Future<engine::Value> initializeApp(std::string name, firebase::AppOptions options);

    engine::Messenger& messenger_;
};

// The user record the Firebase plug-ins send: {"uid", "email", "displayName", "emailVerified"}.
engine::Value userValue(const std::string& appName);

}  // namespace veltrakin::plugins
