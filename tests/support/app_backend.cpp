/*
 * Builds the one back end shared by a test program and gives tests the application's own paths
 * into it. The constructor starts a `BackendProcess`, exports the three emulator host variables,
 * creates the plug-ins on a single messenger, runs the application's Firebase start-up over that
 * messenger and installs the HTTP callable transport. After that, sign-in and the repositories go
 * through the application's Firebase singletons. `put` and `remove` write straight to the emulator
 * as the owner. Futures finish only while `loop_` is pumped, which `await` does.
 */
#include "app_backend.h"

#include <cstdlib>

#include "app/firebase/firebase_auth.h"
#include "app/firebase/firebase_startup.h"
#include "app/firebase/region_functions.h"
#include "app/matchmaking/data/firestore_listing_repository.h"
#include "app/matchmaking/data/functions_match_repository.h"
#include "app/matchmaking/data/install_http_functions_platform.h"
#include "app/platform/qnetwork_http_client.h"
#include "qt_loop.h"
#include "unique_email.h"
#include "veltrakin/engine/channels/messenger.h"
#include "veltrakin/plugins/cloud_firestore_plugin.h"
#include "veltrakin/plugins/firebase_auth_plugin.h"
#include "veltrakin/plugins/firebase_core_plugin.h"

namespace veltrakin::testing {

// Members are built in declaration order, so `messenger` exists before each plug-in that is given
// it.
struct AppBackend::Plugins {
    engine::Messenger messenger;
    veltrakin::plugins::FirebaseCorePlugin core{messenger};
    veltrakin::plugins::FirebaseAuthPlugin auth{messenger};
    veltrakin::plugins::CloudFirestorePlugin firestore{messenger};
};

AppBackend& AppBackend::get() {
    // Never destroyed: the Firebase clients are process-wide.
    static AppBackend* backend = new AppBackend();
    return *backend;
}

AppBackend::AppBackend() {
    ensureQtApp();
    backend_ = std::make_unique<BackendProcess>();
    ::setenv("FIREBASE_AUTH_EMULATOR_HOST", backend_->auth().c_str(), 1);
    ::setenv("FIRESTORE_EMULATOR_HOST", backend_->firestore().c_str(), 1);
    ::setenv("FUNCTIONS_EMULATOR_HOST", backend_->functions().c_str(), 1);
    plugins_ = std::make_unique<Plugins>();

    app::firebase::FirebaseOptions options;
    options.apiKey = app::Secret("local-api-key");
    options.appId = "1:000000000000:web:apptests";
    options.messagingSenderId = "000000000000";
    // The project id comes from the process, the same id the REST and gRPC helpers use in their
    // paths.
    options.projectId = backend_->project();
    options.authDomain = "localhost";
    options.storageBucket = "local-bucket";
    // Blocks by pumping `loop_` until start-up finishes; throws its error, or throws after the 20
    // s limit.
    await(app::firebase::initializeFirebase(plugins_->messenger, options));
    matchmaking::installHttpFunctionsPlatform(backend_->functions(),
                                              std::make_shared<platform::QNetworkHttpClient>());
}

bool AppBackend::pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    return testing::pumpUntil(loop_, done, limit);
}

Player AppBackend::newPlayer(const std::string& stem) {
    // The fixed password is the one `signInApp` uses. The returned player carries tokens refreshed
    // after the Discord link.
    Player player = signUp(*backend_, uniqueEmail(stem), "secret-pass-1");
    linkDiscord(*backend_, player);
    return player;
}

void AppBackend::signInApp(const Player& player) {
    await(app::firebase::FirebaseAuth::instance().signInWithEmailAndPassword(player.email,
                                                                             "secret-pass-1"));
}

void AppBackend::signOutApp() {
    await(app::firebase::FirebaseAuth::instance().signOut());
}

// Each call makes a new repository; all of them share the Firebase singletons, so they act as
// whoever is signed in.
std::shared_ptr<matchmaking::MatchRepository> AppBackend::matchRepository() {
    return std::make_shared<matchmaking::FunctionsMatchRepository>(
        app::firebase::FirebaseFirestore::instance(), app::firebase::regionFunctions(),
        app::firebase::FirebaseAuth::instance());
}

std::shared_ptr<matchmaking::ListingRepository> AppBackend::listingRepository() {
    return std::make_shared<matchmaking::FirestoreListingRepository>(
        app::firebase::FirebaseFirestore::instance(), app::firebase::regionFunctions(),
        app::firebase::FirebaseAuth::instance());
}

void AppBackend::put(const std::string& path, const nlohmann::json& fields,
                     const std::map<std::string, engine::Timestamp>& stamps) {
    // The update has no mask, so the commit replaces the whole document. Time stamps are added
    // afterwards because JSON has no time-stamp type. Example: stamps {"at": {10, 5}} sets `at` to
    // 10 s plus 5 ns.
    fs::Write write = updateWrite(*backend_, path, fields, {}, false);
    for (const auto& [key, stamp] : stamps) {
        auto& value = (*write.mutable_update()->mutable_fields())[key];
        value.mutable_timestamp_value()->set_seconds(stamp.seconds);
        value.mutable_timestamp_value()->set_nanos(stamp.nanoseconds);
    }
    // Fails by throwing rather than through a test assertion, so it can be used outside a test
    // body.
    grpc::Status status = commit(*backend_, "owner", {write});
    if (!status.ok()) {
        throw std::runtime_error("owner write failed: " + status.error_message());
    }
}

void AppBackend::remove(const std::string& path) {
    testing::remove(*backend_, path);
}

}  // namespace veltrakin::testing
