/*
 * Gives the Firebase clients their messenger first, so creating the default app has a channel to
 * talk through, then awaits that creation.
 */
#include "app/platform/firebase/firebase_startup.h"

namespace veltrakin::platform::firebase {

engine::Future<void> initializeFirebase(engine::Messenger& messenger, FirebaseOptions options) {
    setFirebaseMessenger(&messenger);
    co_await FirebaseApp::initializeApp(std::move(options), kDefaultAppName);
}

}  // namespace veltrakin::platform::firebase
