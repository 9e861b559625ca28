// The start-up's Firebase step: the default Firebase app with the project's
// options. Awaited and not guarded: a failure ends the start-up through the
// zone's handler.
#pragma once

#include "app/firebase/firebase_core.h"
#include "veltrakin/engine/async/future.h"
#include "veltrakin/engine/channels/messenger.h"

namespace veltrakin::app::firebase {

// Sets the messenger of the Firebase clients and creates the default app.
engine::Future<void> initializeFirebase(engine::Messenger& messenger, FirebaseOptions options);

}  // namespace veltrakin::app::firebase
