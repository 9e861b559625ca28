// g++ 12 reports a false maybe-uninitialized inside std::variant of the
// optional user's stream events.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include "app/firebase/firebase_auth.h"

#include <map>

#include "veltrakin/engine/channels/firebase_channel_names.h"

namespace veltrakin::app::firebase {

namespace {

// Per app name; unique_ptr keeps the instances' addresses stable, so references from forName stay
// valid until resetForTesting clears the table.
std::map<std::string, std::unique_ptr<FirebaseAuth>>& instances() {
    static std::map<std::string, std::unique_ptr<FirebaseAuth>> table;
    return table;
}

// No user when the value is not a map or its uid is empty; an empty display name becomes none. For
// example {"uid": "u1", "displayName": ""} gives user u1 with no display name.
std::optional<User> userOf(const std::string& appName, const engine::Value& value) {
    if (!value.isMap() || value.stringOr("uid").empty()) {
        return std::nullopt;
    }
    std::string name = value.stringOr("displayName");
    return User(appName, value.stringOr("uid"), value.stringOr("email"),
                name.empty() ? std::nullopt : std::optional<std::string>(name),
                value.boolOr("emailVerified"));
}

// A missing or non-integer field reads as 0.
std::int64_t intOr(const engine::Value& value, const std::string& key) {
    return value[key].isInt() ? value[key].asInt() : 0;
}

}  // namespace

// Writes appName into the arguments, replacing any caller value, and opens a fresh channel per
// call; channel errors become FirebaseAuthException.
engine::Future<engine::Value> invokeAuth(std::string appName, std::string method,
                                         engine::ValueMap arguments) {
    arguments["appName"] = appName;
    engine::MethodChannel channel(firebaseMessenger(), engine::channels::kFirebaseAuth);
    try {
        co_return co_await channel.invoke(method, engine::Value(std::move(arguments)));
    } catch (const engine::ChannelError& error) {
        throw FirebaseAuthException(error.code(), error.message());
    }
}

User::User(std::string appName, std::string uid, std::string email,
           std::optional<std::string> displayName, bool emailVerified)
    : appName_(std::move(appName)),
      uid_(std::move(uid)),
      email_(std::move(email)),
      displayName_(std::move(displayName)),
      emailVerified_(emailVerified) {}

// Claims are copied only when the reply holds a map; missing times stay 0 and missing strings fall
// back to stringOr's default.
engine::Future<IdTokenResult> User::getIdTokenResult(bool forceRefresh) const {
    engine::ValueMap arguments;
    arguments["forceRefresh"] = forceRefresh;
    engine::Value reply = co_await invokeAuth(appName_, "getIdTokenResult", std::move(arguments));
    IdTokenResult result;
    result.token = reply.stringOr("token");
    if (reply["claims"].isMap()) {
        result.claims = reply["claims"].asMap();
    }
    result.expirationTime = intOr(reply, "expirationTime");
    result.issuedAtTime = intOr(reply, "issuedAtTime");
    result.authTime = intOr(reply, "authTime");
    result.signInProvider = reply.stringOr("signInProvider");
    co_return result;
}

// Uses the same request as getIdTokenResult and keeps only the token.
engine::Future<std::string> User::getIdToken(bool forceRefresh) const {
    IdTokenResult result = co_await getIdTokenResult(forceRefresh);
    co_return result.token;
}

engine::Future<void> User::sendEmailVerification() const {
    co_await invokeAuth(appName_, "sendEmailVerification", {});
}

FirebaseAuth::FirebaseAuth(std::string appName) : appName_(std::move(appName)) {
    // Keeps currentUser in step with the plug-in (a session the service ends
    // shows here without any call of ours).
    watch_ = idTokenChanges().listen([](const std::optional<User>&) {}, [](std::exception_ptr) {});
}

FirebaseAuth::~FirebaseAuth() {
    // The cancel result is not awaited.
    watch_.cancel().ignore();
}

// Creating an instance also starts its token watch from the constructor.
FirebaseAuth& FirebaseAuth::forName(const std::string& appName) {
    auto& table = instances();
    auto it = table.find(appName);
    if (it == table.end()) {
        it = table.emplace(appName, std::unique_ptr<FirebaseAuth>(new FirebaseAuth(appName))).first;
    }
    return *it->second;
}

FirebaseAuth& FirebaseAuth::instance() {
    return instanceFor(FirebaseApp::instance());
}

FirebaseAuth& FirebaseAuth::instanceFor(const FirebaseApp& app) {
    return forName(app.name());
}

// May create the instance, and so its watch, before the stored user is set from the value.
void FirebaseAuth::seedCurrentUser(const std::string& appName, const engine::Value& user) {
    forName(appName).remember(user);
}

// Destroys every instance, whose destructors cancel their watches; a later instance for the same
// app starts with no user.
void FirebaseAuth::resetForTesting() {
    instances().clear();
}

std::optional<User> FirebaseAuth::remember(const engine::Value& user) {
    currentUser_ = userOf(appName_, user);
    return currentUser_;
}

// Looks the instance up by name on every event instead of capturing this, so an event that comes
// after the table is cleared only converts the value and stores nothing.
engine::Stream<std::optional<User>> FirebaseAuth::idTokenChanges() {
    engine::EventChannel channel(firebaseMessenger(),
                                 engine::channels::kFirebaseAuthIdTokenChanges);
    std::string appName = appName_;
    return channel.receive(engine::Value(engine::ValueMap{{"appName", appName_}}))
        .map([appName](const engine::Value& user) {
            auto& table = instances();
            auto it = table.find(appName);
            return it != table.end() ? it->second->remember(user) : userOf(appName, user);
        });
}

// The reply goes through remember, so currentUser_ is updated before the credential is returned; a
// reply without a uid clears it and the credential holds no user.
engine::Future<UserCredential> FirebaseAuth::signIn(std::string method, engine::Value arguments) {
    engine::Value reply = co_await invokeAuth(appName_, method, arguments.asMap());
    co_return UserCredential{remember(reply)};
}

engine::Future<UserCredential> FirebaseAuth::signInWithEmailAndPassword(std::string email,
                                                                        std::string password) {
    return signIn("signInWithEmailAndPassword",
                  engine::ValueMap{{"email", std::move(email)}, {"password", std::move(password)}});
}

engine::Future<UserCredential> FirebaseAuth::createUserWithEmailAndPassword(std::string email,
                                                                            std::string password) {
    return signIn("createUserWithEmailAndPassword",
                  engine::ValueMap{{"email", std::move(email)}, {"password", std::move(password)}});
}

engine::Future<UserCredential> FirebaseAuth::signInWithCredential(AuthCredential credential) {
    // A missing token is sent as a default-constructed value rather than being left out.
    engine::ValueMap arguments{
        {"providerId", credential.providerId},
        {"idToken", credential.idToken ? engine::Value(*credential.idToken) : engine::Value()},
        {"accessToken",
         credential.accessToken ? engine::Value(*credential.accessToken) : engine::Value()}};
    return signIn("signInWithCredential", std::move(arguments));
}

engine::Future<void> FirebaseAuth::sendPasswordResetEmail(std::string email) {
    engine::ValueMap arguments;
    arguments["email"] = std::move(email);
    co_await invokeAuth(appName_, "sendPasswordResetEmail", std::move(arguments));
}

engine::Future<void> FirebaseAuth::signOut() {
    // If the plug-in call fails, the exception propagates and currentUser_ is kept.
    co_await invokeAuth(appName_, "signOut", {});
    currentUser_.reset();
}

}  // namespace veltrakin::app::firebase
