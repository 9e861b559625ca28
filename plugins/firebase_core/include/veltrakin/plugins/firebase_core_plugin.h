// The Firebase core plug-in: creates Firebase apps for the application over
// the channel "veltrakin/firebase_core".
//
//   "initializeApp" {"appName", "options": {"apiKey", "appId", "messagingSenderId",
//                    "projectId", "authDomain", "storageBucket"}}
//     → {"name", "options", "pluginConstants": {"firebase_auth": {"currentUser": user|null}}}
//     The answer comes once the app's stored session is restored or found absent.
#pragma once

#include "ve/channels/messenger.h"
#include "veltrakin/firebase/app_options.h"

namespace veltrakin::plugins {

class FirebaseCorePlugin {
  public:
    explicit FirebaseCorePlugin(ve::Messenger& messenger);
    ~FirebaseCorePlugin();
    FirebaseCorePlugin(const FirebaseCorePlugin&) = delete;
    FirebaseCorePlugin& operator=(const FirebaseCorePlugin&) = delete;

  private:
    ve::Future<ve::Value> handle(std::string method, ve::Value arguments);
    ve::Future<ve::Value> initializeApp(std::string name, fbclient::AppOptions options);

    ve::Messenger& messenger_;
};

// The user record the Firebase plug-ins send: {"uid", "email", "displayName", "emailVerified"}.
ve::Value userValue(const std::string& appName);

}  // namespace veltrakin::plugins
