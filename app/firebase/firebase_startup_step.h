// The start-up step that initialises Firebase: the default app "[DEFAULT]"
// with the configured options, over the start-up's messenger. Awaited and
// unguarded: in the step list it goes without a guard tag, so a failure
// stops the start-up under "zone" and no view is shown.
#pragma once

#include "app/firebase/firebase_core.h"
#include "app/startup/startup_steps.h"

namespace veltrakin::app::firebase {

engine::Future<app::StepOutcome> initializeFirebaseStep(app::StartupContext& ctx);

// The step's entry for the start-up's list: {"firebase", "", initializeFirebaseStep}.
app::StartupStep firebaseStartupStep();

}  // namespace veltrakin::app::firebase
