/*
 * Wraps the Firebase start-up as a named step. It converts the configured options, fails with a
 * FirebaseException when the context has no messenger, and lets start-up continue once the default
 * app exists.
 */
#include "app/platform/firebase/firebase_startup_step.h"

#include "app/platform/firebase/firebase_startup.h"

namespace firebase {

FirebaseOptions optionsFrom(const ve::FirebaseOptions& configured) {
    // apiKey is revealed only here, to hand its plain text on to the Firebase options.
    return {configured.apiKey.reveal(), configured.appId,      configured.messagingSenderId,
            configured.projectId,       configured.authDomain, configured.storageBucket};
}

ve::Future<ve::StepOutcome> initializeFirebaseStep(ve::StartupContext& ctx) {
    if (ctx.messenger == nullptr) {
        throw FirebaseException("core", "no-messenger", "The start-up has no messenger.");
    }
    co_await initializeFirebase(*ctx.messenger, optionsFrom(ctx.config.firebaseOptions));
    co_return ve::StepOutcome::next;
}

ve::StartupStep firebaseStartupStep() {
    return {"firebase", "", initializeFirebaseStep};
}

}  // namespace firebase
