/*
 * Creates Firebase apps by sending their options over the core plug-in's method channel, and keeps
 * each created app in a process-wide table by name, from which instance and exists answer.
 * setFirebaseMessenger must run before initializeApp, because every channel is built on the stored
 * messenger and firebaseMessenger throws "no-messenger" until it is set. On a successful reply,
 * initialize also seeds the auth client's current user for that app from the reply's plug-in
 * constants. resetForTesting empties the table and the auth client's state together.
 */
#include "app/firebase/firebase_core.h"

#include <map>

#include "app/diagnostics/diag_log.h"
#include "app/firebase/firebase_auth.h"
#include "veltrakin/engine/channels/firebase_channel_names.h"

namespace veltrakin::app::firebase {

namespace {

// Not owned: the caller keeps the messenger alive while Firebase clients use it, and nullptr means
// the channels are not set up.
engine::Messenger* gMessenger = nullptr;

// A function-local static, so the table exists on first use whatever order the files' statics are
// initialised in.
std::map<std::string, FirebaseApp>& apps() {
    static std::map<std::string, FirebaseApp> table;
    return table;
}

}  // namespace

void setFirebaseMessenger(engine::Messenger* messenger) {
    gMessenger = messenger;
}

engine::Messenger& firebaseMessenger() {
    if (gMessenger == nullptr) {
        throw FirebaseException("core", "no-messenger", "The Firebase channels are not set up.");
    }
    return *gMessenger;
}

engine::Future<FirebaseApp> FirebaseApp::initializeApp(FirebaseOptions options, std::string name) {
    return initialize(std::move(options), std::move(name));
}

engine::Future<FirebaseApp> FirebaseApp::initialize(FirebaseOptions options, std::string name) {
    // Only these six option fields go to the plug-in, and the API key is unwrapped from its Secret
    // only for this message.
    engine::ValueMap sent{{"apiKey", options.apiKey.reveal()},
                          {"appId", options.appId},
                          {"messagingSenderId", options.messagingSenderId},
                          {"projectId", options.projectId},
                          {"authDomain", options.authDomain},
                          {"storageBucket", options.storageBucket}};
    engine::Value arguments(engine::ValueMap{{"appName", name}, {"options", std::move(sent)}});
    engine::MethodChannel channel(firebaseMessenger(), engine::channels::kFirebaseCore);
    engine::Value reply;
    try {
        // A channel error becomes a FirebaseException under "core" with the channel's code and
        // message, for example "[core/invalid-argument] ...". Nothing is stored in that case, so
        // exists() stays false.
        reply = co_await channel.invoke("initializeApp", std::move(arguments));
    } catch (const engine::ChannelError& error) {
        throw FirebaseException("core", error.code(), error.message());
    }
    FirebaseApp app(name, options);
    // Stored only after the plug-in accepted the options. Initialising the same name again
    // replaces the earlier entry.
    apps().insert_or_assign(name, app);
    const engine::Value& authConstants = reply["pluginConstants"]["firebase_auth"];
    // The signed-in user comes from this same reply, so FirebaseAuth knows the restored user as
    // soon as initializeApp completes.
    FirebaseAuth::seedCurrentUser(name, authConstants["currentUser"]);
    const engine::Value& removed = authConstants["savedSessionRemoved"];
    // Logs only for a boolean true, so a missing or non-boolean entry writes nothing, and the line
    // names none of the saved session's content.
    if (removed.isBool() && removed.asBool()) {
        // The plug-in's client has no log of its own.
        DiagLog::log("auth", "saved session unreadable; removed, signed out");
    }
    co_return app;
}

FirebaseApp FirebaseApp::instance(const std::string& name) {
    auto it = apps().find(name);
    if (it == apps().end()) {
        throw FirebaseException("core", "no-app",
                                "No Firebase app '" + name + "' has been created.");
    }
    return it->second;
}

bool FirebaseApp::exists(const std::string& name) {
    return apps().count(name) != 0;
}

void FirebaseApp::resetForTesting() {
    apps().clear();
    FirebaseAuth::resetForTesting();
}

}  // namespace veltrakin::app::firebase
