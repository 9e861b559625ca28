// The start-up's Firebase step: the default Firebase app with the project's
// options. Awaited and not guarded: a failure ends the start-up through the
// zone's handler.
#pragma once

#include "app/platform/firebase/firebase_core.h"
#include "ve/async/future.h"
#include "ve/channels/messenger.h"

namespace firebase {

// Sets the messenger of the Firebase clients and creates the default app.
ve::Future<void> initializeFirebase(ve::Messenger& messenger, FirebaseOptions options);

}  // namespace firebase
