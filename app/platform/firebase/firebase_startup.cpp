#include "app/platform/firebase/firebase_startup.h"

namespace firebase {

ve::Future<void> initializeFirebase(ve::Messenger& messenger, FirebaseOptions options) {
    setFirebaseMessenger(&messenger);
    co_await FirebaseApp::initializeApp(std::move(options), kDefaultAppName);
}

}  // namespace firebase
