/*
 * Creates Firebase apps on request from the core channel. handle reads the app name (the default
 * name when absent) and the options, and initializeApp creates the app, waits for its auth client
 * to finish restoring a stored session, then answers with the name, the options without the API
 * key, and per-plug-in constants holding the restored user. userValue builds the shared user
 * record for whichever app is found under a name.
 */
#include "veltrakin/plugins/firebase_core_plugin.h"
#include "veltrakin/engine/channels/firebase_channel_names.h"

#include "veltrakin/firebase/app.h"
#include "veltrakin/firebase/auth_client.h"
#include "veltrakin/firebase/error.h"

namespace veltrakin::plugins {

namespace {

// Each option is read with stringOr, so an absent key takes stringOr's default instead of failing.
firebase::AppOptions optionsOf(const engine::Value& value) {
    firebase::AppOptions options;
    options.apiKey = value.stringOr("apiKey");
    options.appId = value.stringOr("appId");
    options.messagingSenderId = value.stringOr("messagingSenderId");
    options.projectId = value.stringOr("projectId");
    options.authDomain = value.stringOr("authDomain");
    options.storageBucket = value.stringOr("storageBucket");
    return options;
}

engine::Value valueOf(const firebase::AppOptions& options) {
    // The API key is not sent back: the application already has it.
    return engine::ValueMap{{"appId", options.appId},
                            {"messagingSenderId", options.messagingSenderId},
                            {"projectId", options.projectId},
                            {"authDomain", options.authDomain},
                            {"storageBucket", options.storageBucket}};
}

}  // namespace

// Null when no app of that name exists or it has no signed-in user; otherwise the same four-key
// record the auth plug-in sends.
engine::Value userValue(const std::string& appName) {
    firebase::App* app = firebase::App::find(appName);
    if (app == nullptr) {
        return {};
    }
    auto user = app->auth().currentUser();
    if (!user) {
        return {};
    }
    return engine::ValueMap{{"uid", user->uid},
                            {"email", user->email},
                            {"displayName", user->displayName},
                            {"emailVerified", user->emailVerified}};
}

FirebaseCorePlugin::FirebaseCorePlugin(engine::Messenger& messenger) : messenger_(messenger) {
    messenger_.setMethodHandler(engine::channels::kFirebaseCore,
                                [this](const std::string& method, const engine::Value& arguments) {
                                    return handle(method, arguments);
                                });
}

FirebaseCorePlugin::~FirebaseCorePlugin() {
    messenger_.setMethodHandler(engine::channels::kFirebaseCore, {});
}

engine::Future<engine::Value> FirebaseCorePlugin::handle(std::string method,
                                                         engine::Value arguments) {
    if (method == "initializeApp") {
        std::string name = arguments.stringOr("appName", firebase::kDefaultAppName);
        return initializeApp(name, optionsOf(arguments["options"]));
    }
    throw engine::NotImplementedError(engine::channels::kFirebaseCore, method);
}

engine::Future<engine::Value> FirebaseCorePlugin::initializeApp(std::string name,
                                                                firebase::AppOptions options) {
    firebase::App* app = nullptr;
    try {
        // A FirebaseError from creation is rethrown as a ChannelError with the same code and
        // message; other exceptions are not caught here.
        app = &firebase::App::create(name, options);
    } catch (const firebase::FirebaseError& error) {
        throw engine::ChannelError(error.code(), error.message());
    }
    // Suspends until the stored session is restored or found absent, so the constants below carry
    // the restored user instead of a premature null.
    co_await app->auth().restored();
    engine::ValueMap constants{
        {"firebase_auth",
         engine::ValueMap{{"currentUser", userValue(name)},
                          {"savedSessionRemoved", app->auth().savedSessionRemoved()}}}};
    co_return engine::Value(engine::ValueMap{
        {"name", name}, {"options", valueOf(options)}, {"pluginConstants", constants}});
}

}  // namespace veltrakin::plugins
