#include "veltrakin/plugins/firebase_auth_plugin.h"
#include "ve/channels/firebase_channel_names.h"

#include "veltrakin/firebase/app.h"
#include "veltrakin/firebase/auth_client.h"
#include "veltrakin/firebase/error.h"

namespace veltrakin::plugins {

namespace {

fbclient::AuthClient& authOf(const ve::Value& arguments) {
    std::string name = arguments.stringOr("appName", fbclient::kDefaultAppName);
    fbclient::App* app = fbclient::App::find(name);
    if (app == nullptr) {
        throw ve::ChannelError("no-app", "No Firebase app named " + name + " has been created.");
    }
    return app->auth();
}

ve::Value valueOf(const std::optional<fbclient::UserInfo>& user) {
    if (!user) {
        return {};
    }
    return ve::ValueMap{{"uid", user->uid},
                        {"email", user->email},
                        {"displayName", user->displayName},
                        {"emailVerified", user->emailVerified}};
}

ve::Value valueOf(const fbclient::IdTokenResult& result) {
    return ve::ValueMap{{"token", result.token},
                        {"claims", result.claims},
                        {"expirationTime", result.expirationTimeMs},
                        {"issuedAtTime", result.issuedAtMs},
                        {"authTime", result.authTimeMs},
                        {"signInProvider", result.signInProvider}};
}

// Runs the call and turns its Authentication failure into a channel failure.
template <typename T, typename Convert>
ve::Future<ve::Value> answer(ve::Future<T> call, Convert convert) {
    ve::Promise<ve::Value> reply;
    call.onComplete([reply, convert](const ve::Result<T>& result) {
        try {
            if constexpr (std::is_void_v<T>) {
                result.value();
                reply.setValue(convert());
            } else {
                reply.setValue(convert(result.value()));
            }
        } catch (const fbclient::FirebaseError& error) {
            reply.setException(ve::ChannelError(error.code(), error.message()));
        } catch (...) {
            reply.setError(std::current_exception());
        }
    });
    return reply.future();
}

ve::Value none() {
    return {};
}

}  // namespace

FirebaseAuthPlugin::FirebaseAuthPlugin(ve::Messenger& messenger) : messenger_(messenger) {
    messenger_.setMethodHandler(ve::channels::kFirebaseAuth,
                                [this](const std::string& method, const ve::Value& arguments) {
                                    return handle(method, arguments);
                                });
    messenger_.setStreamHandler(
        ve::channels::kFirebaseAuthIdTokenChanges, [](const ve::Value& arguments) {
            return authOf(arguments).idTokenChanges().map(
                [](const std::optional<fbclient::UserInfo>& user) { return valueOf(user); });
        });
}

FirebaseAuthPlugin::~FirebaseAuthPlugin() {
    messenger_.setMethodHandler(ve::channels::kFirebaseAuth, {});
    messenger_.setStreamHandler(ve::channels::kFirebaseAuthIdTokenChanges, {});
}

ve::Future<ve::Value> FirebaseAuthPlugin::handle(std::string method, ve::Value arguments) {
    fbclient::AuthClient& auth = authOf(arguments);
    auto user = [](const fbclient::UserInfo& info) {
        return valueOf(std::optional<fbclient::UserInfo>(info));
    };
    if (method == "currentUser") {
        return answer(auth.restored(), [&auth] { return valueOf(auth.currentUser()); });
    }
    if (method == "signInWithEmailAndPassword") {
        return answer(auth.signInWithEmailAndPassword(arguments.stringOr("email"),
                                                      arguments.stringOr("password")),
                      user);
    }
    if (method == "createUserWithEmailAndPassword") {
        return answer(auth.createUserWithEmailAndPassword(arguments.stringOr("email"),
                                                          arguments.stringOr("password")),
                      user);
    }
    if (method == "signInWithCredential") {
        if (arguments.stringOr("providerId") != "google.com") {
            throw ve::ChannelError("invalid-credential", "Only Google credentials are accepted.");
        }
        std::optional<std::string> accessToken;
        if (arguments["accessToken"].isString()) {
            accessToken = arguments["accessToken"].asString();
        }
        return answer(auth.signInWithGoogleCredential(arguments.stringOr("idToken"), accessToken),
                      user);
    }
    if (method == "sendEmailVerification") {
        return answer(auth.sendEmailVerification(), none);
    }
    if (method == "sendPasswordResetEmail") {
        return answer(auth.sendPasswordResetEmail(arguments.stringOr("email")), none);
    }
    if (method == "signOut") {
        return answer(auth.signOut(), none);
    }
    if (method == "getIdTokenResult") {
        return answer(auth.getIdTokenResult(arguments.boolOr("forceRefresh")),
                      [](const fbclient::IdTokenResult& result) { return valueOf(result); });
    }
    throw ve::NotImplementedError(ve::channels::kFirebaseAuth, method);
}

}  // namespace veltrakin::plugins
