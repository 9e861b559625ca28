/*
 * Builds one process-wide test back end. It starts a local backend process and exports the Auth,
 * Firestore and Functions emulator hosts. It then creates the Firebase plugins on one messenger,
 * initialises Firebase and installs the HTTP functions platform. Tests use it to make and link
 * players, sign the app in and out with the shared password, and write or delete documents as the
 * owner.
 */
#include "crew_backend.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>

#include "app/matchmaking/data/install_http_functions_platform.h"
#include "app/platform/firebase/firebase_auth.h"
#include "app/platform/firebase/firebase_startup.h"
#include "app/platform/qnetwork_http_client.h"
#include "qt_loop.h"
#include "unique_email.h"
#include "ve/channels/messenger.h"
#include "veltrakin/plugins/cloud_firestore_plugin.h"
#include "veltrakin/plugins/firebase_auth_plugin.h"
#include "veltrakin/plugins/firebase_core_plugin.h"

namespace veltrakin::matchmaking::testing {

namespace bt = veltrakin::testing;

// The messenger is declared first, so it is built before the plugins that take it and destroyed
// after them.
struct CrewBackend::Plugins {
    ve::Messenger messenger;
    veltrakin::plugins::FirebaseCorePlugin core{messenger};
    veltrakin::plugins::FirebaseAuthPlugin auth{messenger};
    veltrakin::plugins::CloudFirestorePlugin firestore{messenger};
};

CrewBackend& CrewBackend::get() {
    // Never destroyed: the Firebase clients are process-wide.
    static CrewBackend* backend = new CrewBackend();
    return *backend;
}

CrewBackend::CrewBackend() {
    bt::ensureQtApp();
    backend_ = std::make_unique<bt::BackendProcess>();
    ::setenv("FIREBASE_AUTH_EMULATOR_HOST", backend_->auth().c_str(), 1);
    ::setenv("FIRESTORE_EMULATOR_HOST", backend_->firestore().c_str(), 1);
    ::setenv("FUNCTIONS_EMULATOR_HOST", backend_->functions().c_str(), 1);
    // The plugins are made only after the emulator hosts are in the environment, and Firebase is
    // initialised after that.
    plugins_ = std::make_unique<Plugins>();

    firebase::FirebaseOptions options;
    options.apiKey = "local-api-key";
    options.appId = "1:000000000000:web:crewtests";
    options.messagingSenderId = "000000000000";
    options.projectId = backend_->project();
    options.authDomain = "localhost";
    options.storageBucket = "local-bucket";
    await(firebase::initializeFirebase(plugins_->messenger, options));
    installHttpFunctionsPlatform(backend_->functions(), std::make_shared<ve::QNetworkHttpClient>());
}

bool CrewBackend::pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    return bt::pumpUntil(loop_, done, limit);
}

bt::Player CrewBackend::newPlayer(const std::string& stem) {
    // Each player gets a unique email from the stem and the fixed password that signInApp reuses,
    // so changing one means changing the other.
    bt::Player player = bt::signUp(*backend_, bt::uniqueEmail(stem), "secret-pass-1");
    bt::linkDiscord(*backend_, player);
    return player;
}

void CrewBackend::signInApp(const bt::Player& player) {
    await(firebase::FirebaseAuth::instance().signInWithEmailAndPassword(player.email,
                                                                        "secret-pass-1"));
}

void CrewBackend::signOutApp() {
    await(firebase::FirebaseAuth::instance().signOut());
}

void CrewBackend::put(const std::string& path, const nlohmann::json& fields,
                      const std::map<std::string, ve::Timestamp>& stamps) {
    bt::fs::Write write = bt::updateWrite(*backend_, path, fields, {}, false);
    for (const auto& [key, stamp] : stamps) {
        // Each stamp becomes a native timestamp value, replacing any field of the same key from
        // fields.
        auto& value = (*write.mutable_update()->mutable_fields())[key];
        value.mutable_timestamp_value()->set_seconds(stamp.seconds);
        value.mutable_timestamp_value()->set_nanos(stamp.nanoseconds);
    }
    grpc::Status status = bt::commit(*backend_, "owner", {write});
    // A rejected commit throws with the gRPC error message, so the calling test stops there.
    if (!status.ok()) {
        throw std::runtime_error("owner write failed: " + status.error_message());
    }
}

void CrewBackend::remove(const std::string& path) {
    bt::remove(*backend_, path);
}

}  // namespace veltrakin::matchmaking::testing
