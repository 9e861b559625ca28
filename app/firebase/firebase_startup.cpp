/*
 * Stores the Firebase messenger first, since initializeApp opens its channel on it, then awaits
 * the default app.
 */
#include "app/firebase/firebase_startup.h"

namespace veltrakin::app::firebase {

engine::Future<void> initializeFirebase(engine::Messenger& messenger, FirebaseOptions options) {
    setFirebaseMessenger(&messenger);
    co_await FirebaseApp::initializeApp(std::move(options), kDefaultAppName);
}

}  // namespace veltrakin::app::firebase
