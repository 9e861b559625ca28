// The start-up's Firebase step with the real core plug-in: a failure stops
// the start-up under "zone" and no view is shown.
#include <gtest/gtest.h>

#include "app/firebase/firebase_startup_step.h"
#include "app/firebase/region_functions.h"
#include "app/startup/tests/startup_fakes.h"
#include "qt_loop.h"
#include "veltrakin/engine/channels/firebase_channel_names.h"
#include "veltrakin/firebase/app.h"
#include "veltrakin/plugins/firebase_auth_plugin.h"
#include "veltrakin/plugins/firebase_core_plugin.h"

namespace veltrakin::app::firebase::testing {
namespace {

// Builds on the start-up fixture and adds the real core and auth plug-ins on its messenger.
// TearDown clears the app table, the plug-in's apps and the messenger pointer so no default app
// carries over between tests.
class FirebaseStartupStepTest : public app::testing::StartupFixture {
  protected:
    void SetUp() override {
        veltrakin::testing::ensureQtApp();
        app::testing::StartupFixture::SetUp();
        windowManager.setValue(engine::Value());
    }
    void TearDown() override {
        app::testing::StartupFixture::TearDown();
        firebase::FirebaseApp::resetForTesting();
        veltrakin::firebase::App::deleteAll();
        firebase::setFirebaseMessenger(nullptr);
    }

    // The standard steps with Firebase's before the root view.
    static std::vector<app::StartupStep> stepsWithFirebase() {
        // Inserting at end() - 1 places the Firebase step just before the last standard step, the
        // root view; this needs at least one standard step.
        auto steps = app::standardStartupSteps();
        steps.insert(steps.end() - 1, firebase::firebaseStartupStep());
        return steps;
    }

    // Every field but the API key is fixed, so the tests differ only in the key.
    void configure(const std::string& apiKey) {
        ctx->config.firebaseOptions.apiKey = app::Secret(apiKey);
        ctx->config.firebaseOptions.appId = "1:123456789012:web:0a1b2c3d4e5f";
        ctx->config.firebaseOptions.messagingSenderId = "123456789012";
        ctx->config.firebaseOptions.projectId = "demo-veltrakin";
        ctx->config.firebaseOptions.authDomain = "demo-veltrakin.firebaseapp.com";
        ctx->config.firebaseOptions.storageBucket = "demo-veltrakin.appspot.com";
    }

    veltrakin::plugins::FirebaseCorePlugin core{messenger};
    veltrakin::plugins::FirebaseAuthPlugin auth{messenger};
};

TEST_F(FirebaseStartupStepTest, AFailedInitialisationStopsTheStartupUnderZoneWithNoView) {
    configure("");  // the plug-in refuses options without an API key
    ::testing::internal::CaptureStdout();
    // Runs every step in order; the Firebase step's exception is expected to end the run before
    // the root view step.
    engine::Future<app::StartupOutcome> outcome = main(ctx, stepsWithFirebase());
    ASSERT_TRUE(loop.runUntil([&] { return outcome.isReady(); }));
    std::string out = ::testing::internal::GetCapturedStdout();

    EXPECT_EQ(outcome.value(), app::StartupOutcome::stopped);
    EXPECT_FALSE(toolkit.root.has_value()) << "no view";
    // The refused call left the app table empty.
    EXPECT_FALSE(firebase::FirebaseApp::exists());
    const std::string reason =
        "[core/invalid-argument] Firebase options need an API key, an app id and a project id.";
    // The log holds the start line and one "error:zone" line with the exception's "[plugin/code]
    // message" text. The rfind(..., 0) == 0 check means stdout begins with the zone handler's
    // line.
    EXPECT_EQ(logText(), startLine() + line("error:zone", reason));
    EXPECT_EQ(out.rfind("[zone] uncaught error: " + reason, 0), 0u) << out;
}

TEST_F(FirebaseStartupStepTest, ASuccessfulInitialisationCreatesTheDefaultAppAndGoesOn) {
    configure("AIzaTestKeyTestKeyTestKeyTestKeyTestKe");
    engine::Future<app::StartupOutcome> outcome = main(ctx, stepsWithFirebase());
    ASSERT_TRUE(loop.runUntil([&] { return outcome.isReady(); }));
    EXPECT_EQ(outcome.value(), app::StartupOutcome::running);
    EXPECT_EQ(toolkit.root, app::kEmptyRootColor);
    // Only the start line is logged, so the API key sent by initialize never reaches the log.
    EXPECT_EQ(logText(), startLine()) << "the API key is never written";

    auto app = firebase::FirebaseApp::instance();
    EXPECT_EQ(app.name(), "[DEFAULT]");
    EXPECT_EQ(app.options().projectId, "demo-veltrakin");
    // Both sides hold the default app: the application's table and the plug-in's native app.
    ASSERT_NE(veltrakin::firebase::App::find("[DEFAULT]"), nullptr);

    // One Cloud Functions client per app and region, kept under "[DEFAULT]_europe-west1".
    firebase::FirebaseFunctions& functions = firebase::regionFunctions();
    EXPECT_TRUE(firebase::hasFunctionsClient("[DEFAULT]_europe-west1"));
    // The same address on a second call shows that the table reuses the client.
    EXPECT_EQ(&functions, &firebase::regionFunctions());
    EXPECT_EQ(functions.region(), "europe-west1");
    EXPECT_EQ(functions.app().name(), "[DEFAULT]");
}

// The host's client removes a saved session it cannot read; the plug-in
// says so in its constants and the start-up writes the line to the
// diagnostic log, naming nothing of the saved text.
TEST_F(FirebaseStartupStepTest, ARemovedSavedSessionIsWrittenToTheDiagnosticLog) {
    configure("AIzaTestKeyTestKeyTestKeyTestKeyTestKe");
    // Answers every call on the core channel with a ready reply whose auth constants report no
    // user and a removed saved session.
    messenger.setMethodHandler(
        engine::channels::kFirebaseCore, [](const std::string&, const engine::Value&) {
            engine::ValueMap auth{{"currentUser", engine::Value()}, {"savedSessionRemoved", true}};
            return engine::makeReadyFuture(engine::Value(
                engine::ValueMap{{"name", "[DEFAULT]"},
                                 {"pluginConstants", engine::ValueMap{{"firebase_auth", auth}}}}));
        });
    engine::Future<app::StartupOutcome> outcome = main(ctx, stepsWithFirebase());
    ASSERT_TRUE(loop.runUntil([&] { return outcome.isReady(); }));
    EXPECT_EQ(outcome.value(), app::StartupOutcome::running);
    // Exactly one extra line, under "auth", and the start-up still reaches running.
    EXPECT_EQ(logText(),
              startLine() + line("auth", "saved session unreadable; removed, signed out"));
}

}  // namespace
}  // namespace veltrakin::app::firebase::testing
