/*
 * Serves the Firebase Authentication method and event channels: handle resolves the named app's
 * AuthClient and dispatches on the method name to the matching client call, and answer turns each
 * client future into a channel reply, converting FirebaseError into ChannelError with the same
 * code and message. The two valueOf overloads flatten user records and ID-token results into value
 * maps. The event channel maps the client's idTokenChanges stream one user at a time, with null
 * while nobody is signed in. The constructor installs both handlers and the destructor clears
 * them.
 */
#include "veltrakin/plugins/firebase_auth_plugin.h"
#include "veltrakin/engine/channels/firebase_channel_names.h"

#include "veltrakin/firebase/app.h"
#include "veltrakin/firebase/auth_client.h"
#include "veltrakin/firebase/error.h"

namespace veltrakin::plugins {

namespace {

firebase::AuthClient& authOf(const engine::Value& arguments) {
    std::string name = arguments.stringOr("appName", firebase::kDefaultAppName);
    firebase::App* app = firebase::App::find(name);
    if (app == nullptr) {
        throw engine::ChannelError("no-app",
                                   "No Firebase app named " + name + " has been created.");
    }
    return app->auth();
}

// An absent user becomes a null value; a present one becomes a map of uid, email, displayName and
// emailVerified.
engine::Value valueOf(const std::optional<firebase::UserInfo>& user) {
    if (!user) {
        return {};
    }
    return engine::ValueMap{{"uid", user->uid},
                            {"email", user->email},
                            {"displayName", user->displayName},
                            {"emailVerified", user->emailVerified}};
}

// The three times keep the client's millisecond values but are sent under keys without the Ms
// suffix.
engine::Value valueOf(const firebase::IdTokenResult& result) {
    return engine::ValueMap{{"token", result.token},
                            {"claims", result.claims},
                            {"expirationTime", result.expirationTimeMs},
                            {"issuedAtTime", result.issuedAtMs},
                            {"authTime", result.authTimeMs},
                            {"signInProvider", result.signInProvider}};
}

// Runs the call and turns its Authentication failure into a channel failure.
template <typename T, typename Convert>
engine::Future<engine::Value> answer(engine::Future<T> call, Convert convert) {
    engine::Promise<engine::Value> reply;
    // convert runs inside the try, so an exception from the call or from convert itself fails the
    // reply: FirebaseError is converted, and anything else passes through as the current
    // exception.
    call.onComplete([reply, convert](const engine::Result<T>& result) {
        try {
            if constexpr (std::is_void_v<T>) {
                // For void calls, value() is called only so that a stored failure is rethrown into
                // the catch blocks before convert runs.
                result.value();
                reply.setValue(convert());
            } else {
                reply.setValue(convert(result.value()));
            }
        } catch (const firebase::FirebaseError& error) {
            reply.setException(engine::ChannelError(error.code(), error.message()));
        } catch (...) {
            reply.setError(std::current_exception());
        }
    });
    return reply.future();
}

// Converter for the calls that answer null.
engine::Value none() {
    return {};
}

}  // namespace

FirebaseAuthPlugin::FirebaseAuthPlugin(engine::Messenger& messenger) : messenger_(messenger) {
    messenger_.setMethodHandler(engine::channels::kFirebaseAuth,
                                [this](const std::string& method, const engine::Value& arguments) {
                                    return handle(method, arguments);
                                });
    messenger_.setStreamHandler(
        engine::channels::kFirebaseAuthIdTokenChanges, [](const engine::Value& arguments) {
            return authOf(arguments).idTokenChanges().map(
                [](const std::optional<firebase::UserInfo>& user) { return valueOf(user); });
        });
}

FirebaseAuthPlugin::~FirebaseAuthPlugin() {
    messenger_.setMethodHandler(engine::channels::kFirebaseAuth, {});
    messenger_.setStreamHandler(engine::channels::kFirebaseAuthIdTokenChanges, {});
}

engine::Future<engine::Value> FirebaseAuthPlugin::handle(std::string method,
                                                         engine::Value arguments) {
    // The app is resolved before the method name is examined, so with no such app even an unknown
    // method fails with "no-app" instead of not-implemented.
    firebase::AuthClient& auth = authOf(arguments);
    // Wraps a signed-in user so that the optional overload of valueOf builds the map.
    auto user = [](const firebase::UserInfo& info) {
        return valueOf(std::optional<firebase::UserInfo>(info));
    };
    if (method == "currentUser") {
        // Waits for the stored session to be restored before reading currentUser, so an early call
        // does not answer null only because restoring is still under way.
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
        // Any other provider, or a missing one, throws invalid-credential synchronously before the
        // client is called.
        if (arguments.stringOr("providerId") != "google.com") {
            throw engine::ChannelError("invalid-credential",
                                       "Only Google credentials are accepted.");
        }
        std::optional<std::string> accessToken;
        // A missing or non-string access token is passed as absent, so sign-in proceeds with the
        // ID token alone.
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
        // The token result is converted to its map only when the call succeeds.
        return answer(auth.getIdTokenResult(arguments.boolOr("forceRefresh")),
                      [](const firebase::IdTokenResult& result) { return valueOf(result); });
    }
    throw engine::NotImplementedError(engine::channels::kFirebaseAuth, method);
}

}  // namespace veltrakin::plugins
