/*
 * Wraps Firebase initialisation as a start-up step: it rejects a context without a messenger,
 * awaits the default app and then lets the start-up go on to the next step. Any failure leaves the
 * step as an exception.
 */
#include "app/firebase/firebase_startup_step.h"

#include "app/firebase/firebase_startup.h"

namespace veltrakin::app::firebase {

engine::Future<app::StepOutcome> initializeFirebaseStep(app::StartupContext& ctx) {
    if (ctx.messenger == nullptr) {
        throw FirebaseException("core", "no-messenger", "The start-up has no messenger.");
    }
    co_await initializeFirebase(*ctx.messenger, ctx.config.firebaseOptions);
    co_return app::StepOutcome::next;
}

app::StartupStep firebaseStartupStep() {
    return {"firebase", "", initializeFirebaseStep};
}

}  // namespace veltrakin::app::firebase
