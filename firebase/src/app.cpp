/*
 * Keeps one process-wide table of named apps, checks their options on create, and builds each
 * app's service clients only when first asked for. create checks that the three required options
 * are present, returns the existing app when all options are equal, and otherwise refuses a name
 * that is already taken. find and all read the same table, and deleteAll empties it, which runs
 * each App's destructor. auth() builds the worker thread, the HTTP client, the keychain store and
 * the AuthClient together; firestore() calls auth() first, so its token provider always has an
 * AuthClient to read.
 */
#include "veltrakin/firebase/app.h"

#include <map>

#include "veltrakin/firebase/auth_client.h"
#include "veltrakin/firebase/credential_store.h"
#include "veltrakin/firebase/error.h"
#include "veltrakin/firebase/firestore_client.h"
#include "veltrakin/firebase/http_client.h"
#include "veltrakin/firebase/io_thread.h"

namespace veltrakin::firebase {

namespace {

// Never destroyed: the apps live until the process ends. Tearing them down
// after main returns would reach a loop that is already gone.
std::map<std::string, std::unique_ptr<App>>& registry() {
    static auto* apps = new std::map<std::string, std::unique_ptr<App>>();
    return *apps;
}

}  // namespace

App& App::create(const std::string& name, const AppOptions& options) {
    // Only these three options are checked; an empty sender id, auth domain or storage bucket is
    // accepted.
    if (options.apiKey.empty() || options.appId.empty() || options.projectId.empty()) {
        throw AppError("invalid-argument",
                       "Firebase options need an API key, an app id and a project id.");
    }
    auto& apps = registry();
    if (auto it = apps.find(name); it != apps.end()) {
        // The defaulted operator== compares all six fields, so calling create twice with the same
        // name and the same options returns the same App.
        if (it->second->options() == options) {
            return *it->second;
        }
        throw AppError("duplicate-app", "A Firebase app named " + name + " already exists.");
    }
    // The app is bound to the scheduler that Scheduler::current returns on the calling thread, and
    // every client it builds later runs on that loop.
    std::unique_ptr<App> app(new App(name, options, engine::Scheduler::current()));
    // The reference is taken before the unique_ptr moves into the map; only the pointer moves, so
    // the App stays at the same address.
    App& made = *app;
    apps.emplace(name, std::move(app));
    return made;
}

App* App::find(const std::string& name) {
    auto& apps = registry();
    auto it = apps.find(name);
    return it == apps.end() ? nullptr : it->second.get();
}

std::vector<App*> App::all() {
    std::vector<App*> out;
    for (auto& [name, app] : registry()) {
        out.push_back(app.get());
    }
    return out;
}

// Each App's destructor runs here, so pointers returned earlier by find or all dangle afterwards.
void App::deleteAll() {
    registry().clear();
}

App::App(std::string name, AppOptions options, engine::Scheduler& loop)
    : name_(std::move(name)), options_(std::move(options)), loop_(loop) {}

App::~App() {
    // Firestore goes first because its token provider refers to the AuthClient, and the IoThread
    // goes last because the HTTP client was built with a reference to it.
    firestore_.reset();
    auth_.reset();
    io_.reset();
}

AuthClient& App::auth() {
    if (!auth_) {
        io_ = std::make_unique<IoThread>();
        auto http = std::make_shared<QtHttpClient>(*io_, loop_);
        // One entry per project and app; the entry's name holds no secret.
        auto store = std::make_shared<KeychainCredentialStore>(
            loop_, "Veltrakin", "firebase_auth/" + options_.projectId + "/" + name_);
        auth_ = std::make_unique<AuthClient>(options_.apiKey, AuthEndpoints::fromEnvironment(),
                                             http, store, loop_);
    }
    return *auth_;
}

FirestoreClient& App::firestore() {
    if (!firestore_) {
        // auth() creates the auth client if it is missing, so calling firestore() alone also
        // starts restoring the saved session.
        firestore_ = std::make_unique<FirestoreClient>(options_.projectId,
                                                       FirestoreSettings::fromEnvironment(),
                                                       idTokenProvider(auth()), loop_);
    }
    return *firestore_;
}

}  // namespace veltrakin::firebase
