#include "veltrakin/plugins/firebase_core_plugin.h"
#include "ve/channels/firebase_channel_names.h"

#include "veltrakin/firebase/app.h"
#include "veltrakin/firebase/auth_client.h"
#include "veltrakin/firebase/error.h"

namespace veltrakin::plugins {

namespace {

fbclient::AppOptions optionsOf(const ve::Value& value) {
    fbclient::AppOptions options;
    options.apiKey = value.stringOr("apiKey");
    options.appId = value.stringOr("appId");
    options.messagingSenderId = value.stringOr("messagingSenderId");
    options.projectId = value.stringOr("projectId");
    options.authDomain = value.stringOr("authDomain");
    options.storageBucket = value.stringOr("storageBucket");
    return options;
}

ve::Value valueOf(const fbclient::AppOptions& options) {
    // The API key is not sent back: the application already has it.
    return ve::ValueMap{{"appId", options.appId},
                        {"messagingSenderId", options.messagingSenderId},
                        {"projectId", options.projectId},
                        {"authDomain", options.authDomain},
                        {"storageBucket", options.storageBucket}};
}

}  // namespace

ve::Value userValue(const std::string& appName) {
    fbclient::App* app = fbclient::App::find(appName);
    if (app == nullptr) {
        return {};
    }
    auto user = app->auth().currentUser();
    if (!user) {
        return {};
    }
    return ve::ValueMap{{"uid", user->uid},
                        {"email", user->email},
                        {"displayName", user->displayName},
                        {"emailVerified", user->emailVerified}};
}

FirebaseCorePlugin::FirebaseCorePlugin(ve::Messenger& messenger) : messenger_(messenger) {
    messenger_.setMethodHandler(ve::channels::kFirebaseCore,
                                [this](const std::string& method, const ve::Value& arguments) {
                                    return handle(method, arguments);
                                });
}

FirebaseCorePlugin::~FirebaseCorePlugin() {
    messenger_.setMethodHandler(ve::channels::kFirebaseCore, {});
}

ve::Future<ve::Value> FirebaseCorePlugin::handle(std::string method, ve::Value arguments) {
    if (method == "initializeApp") {
        std::string name = arguments.stringOr("appName", fbclient::kDefaultAppName);
        return initializeApp(name, optionsOf(arguments["options"]));
    }
    throw ve::NotImplementedError(ve::channels::kFirebaseCore, method);
}

ve::Future<ve::Value> FirebaseCorePlugin::initializeApp(std::string name,
                                                        fbclient::AppOptions options) {
    fbclient::App* app = nullptr;
    try {
        app = &fbclient::App::create(name, options);
    } catch (const fbclient::FirebaseError& error) {
        throw ve::ChannelError(error.code(), error.message());
    }
    co_await app->auth().restored();
    ve::ValueMap constants{{"firebase_auth", ve::ValueMap{{"currentUser", userValue(name)}}}};
    co_return ve::Value(ve::ValueMap{
        {"name", name}, {"options", valueOf(options)}, {"pluginConstants", constants}});
}

}  // namespace veltrakin::plugins
