// g++ 12 reports a false maybe-uninitialized inside std::variant of the
// optional identity's stream events.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include "app/matchmaking/auth/discord_auth_service.h"

#include <QDebug>

#include "app/diagnostics/diag_log.h"
#include "app/firebase/region_functions.h"
#include "app/matchmaking/auth/auth_failures.h"
#include "app/matchmaking/auth/email_auth_error.h"
#include "app/matchmaking/auth/identity_claims.h"
#include "app/matchmaking/auth/identity_stream.h"
#include "app/matchmaking/data/callable_exception.h"
#include "app/matchmaking/domain/unicode_text.h"
#include "app/matchmaking/error_kind.h"

namespace veltrakin::matchmaking {

using app::firebase::FirebaseAuth;
using app::firebase::FirebaseAuthException;

namespace {

// A Firebase code without a mapping keeps its raw text behind a "firebase_" prefix.
[[noreturn]] void throwEmailFailure(const FirebaseAuthException& failure) {
    std::optional<std::string> code = EmailAuthError::fromFirebaseCode(failure.code());
    throw AuthFailedException(code ? *code : "firebase_" + failure.code());
}

// The failures of an e-mail operation, as the screens read them.
[[noreturn]] void rethrowEmailFailure(std::exception_ptr failure, const std::string& unexpected) {
    // Rethrowing inside try lets one catch chain sort the stored failure. Firebase codes are
    // mapped, AuthFailedException passes unchanged, and anything else becomes the given prefix
    // plus its message, or plus "unknown".
    try {
        std::rethrow_exception(failure);
    } catch (const FirebaseAuthException& e) {
        throwEmailFailure(e);
    } catch (const AuthFailedException&) {
        throw;
    } catch (const std::exception& e) {
        throw AuthFailedException(unexpected + e.what());
    } catch (...) {
        throw AuthFailedException(unexpected + "unknown");
    }
}

// Text for the link log lines: a watcher with 3 attempts gives "3 refreshes".
std::string count(const std::shared_ptr<DesktopLinkWatcher>& watcher) {
    return std::to_string(watcher->refreshes()) + " refreshes";
}

Future<bool> openAndLog(std::shared_ptr<UrlOpener> opener, std::string url) {
    // Logs the browser's answer and returns it unchanged; an open that throws skips the log and
    // fails the future.
    bool opened = co_await opener->open(url);
    app::DiagLog::log("link", std::string("browser opened=") + (opened ? "true" : "false"));
    co_return opened;
}

Future<engine::ValueMap> refreshClaims(app::firebase::User user) {
    try {
        // true forces a new token from the service, so claims the back end adds after the link
        // become visible.
        app::firebase::IdTokenResult result = co_await user.getIdTokenResult(true);
        engine::ValueMap claims = claimsOfResult(result);
        app::DiagLog::log("link", "refresh " + describeTokenResult(result, claims));
        co_return claims;
    } catch (...) {
        // The failure is logged by kind and rethrown unchanged, so the watcher receives it and
        // tries again.
        app::DiagLog::log("link", "refresh failed: " + errorKind(std::current_exception()));
        throw;
    }
}

Future<void> signInWithEmailOp(std::string email, std::string password) {
    try {
        // The address is trimmed; the password is passed as typed.
        co_await FirebaseAuth::instance().signInWithEmailAndPassword(unicodeTrim(email), password);
    } catch (...) {
        rethrowEmailFailure(std::current_exception(), "email_signin_unexpected: ");
    }
}

Future<void> signUpWithEmailOp(std::string email, std::string password) {
    app::firebase::UserCredential credential;
    try {
        credential = co_await FirebaseAuth::instance().createUserWithEmailAndPassword(
            unicodeTrim(email), password);
    } catch (...) {
        // A failed creation throws here, so no verification mail is sent.
        rethrowEmailFailure(std::current_exception(), "email_signup_unexpected: ");
    }
    // The new account stands even when the verification mail fails; that failure only goes to the
    // debug log.
    if (credential.user) {
        try {
            co_await credential.user->sendEmailVerification();
        } catch (const std::exception& e) {
            qDebug().noquote() << "sendEmailVerification failed (non blocking): " << e.what();
        }
    }
}

Future<void> sendPasswordResetOp(std::string email) {
    try {
        co_await FirebaseAuth::instance().sendPasswordResetEmail(unicodeTrim(email));
    } catch (const FirebaseAuthException& e) {
        // An unknown address completes like a success, so the caller sees the same outcome whether
        // or not the account exists.
        if (e.code() == "user-not-found") {
            co_return;
        }
        throwEmailFailure(e);
    } catch (...) {
        rethrowEmailFailure(std::current_exception(), "email_reset_unexpected: ");
    }
}

Future<void> signOutOp() {
    co_await FirebaseAuth::instance().signOut();
}

// After a deletion that got no answer: whether the account is gone all the
// same. A forced token refresh tells: the service no longer takes the
// session of an account it deleted (and the client then signs out).
Future<bool> accountGone() {
    // With no signed-in user there is nothing to check, so the deletion is not taken as made.
    std::optional<app::firebase::User> user = FirebaseAuth::instance().currentUser();
    if (!user) {
        co_return false;
    }
    std::string refusal;
    try {
        co_await user->getIdToken(true);
    } catch (const app::firebase::FirebaseAuthException& e) {
        refusal = e.code();
    } catch (...) {
        refusal = "unknown";
    }
    // Only these two refusals count as the account being gone; any other failure, or a token that
    // still comes, counts as not gone.
    co_return refusal == "user-not-found" || refusal == "user-token-expired";
}

Future<void> deleteAccountOp() {
    std::optional<std::string> failed;
    try {
        const std::string name = "deleteAccount";
        co_await app::firebase::regionFunctions().httpsCallable(name).call(engine::Value());
    } catch (const CallableException& e) {
        // Only CallableException is turned into a code; other failures leave the future unchanged.
        failed = e.code();
    }
    if (failed) {
        // "internal" and "deadline-exceeded" also stand for an answer lost on
        // its way back from a deletion that was made.
        const bool unanswered = *failed == "internal" || *failed == "deadline-exceeded";
        // A code other than these two, or an account still present, throws the callable's code as
        // it is.
        if (!unanswered || !co_await accountGone()) {
            throw AuthFailedException(*failed);
        }
        app::DiagLog::log("auth", "deleteAccount unanswered; the account is gone");
    }
    // Local sign-out follows every deletion taken as made, answered or not.
    co_await FirebaseAuth::instance().signOut();
}

std::string typeNameOf(std::exception_ptr failure) {
    std::string kind = errorKind(failure);
    // Any text errorKind puts after the Firebase type name is dropped, so the code carries only
    // the type.
    return kind.rfind("FirebaseAuthException ", 0) == 0 ? "FirebaseAuthException" : kind;
}

}  // namespace

Future<engine::ValueMap> claimsOf(app::firebase::User user) {
    try {
        // false accepts the cached token while it is valid, unlike the forced refresh of the link
        // watcher.
        app::firebase::IdTokenResult result = co_await user.getIdTokenResult(false);
        engine::ValueMap claims = claimsOfResult(result);
        app::DiagLog::log("auth", "claims " + describeTokenResult(result, claims));
        co_return claims;
    } catch (...) {
        app::DiagLog::log("auth", "claims failed: " + errorKind(std::current_exception()));
        throw;
    }
}

std::shared_ptr<DiscordAuthService> DiscordAuthService::create(
    Settings settings, std::shared_ptr<UrlOpener> opener,
    std::optional<engine::StreamController<AuthUserPtr>> linked) {
    return std::shared_ptr<DiscordAuthService>(
        new DiscordAuthService(std::move(settings), std::move(opener), std::move(linked)));
}

DiscordAuthService::DiscordAuthService(Settings settings, std::shared_ptr<UrlOpener> opener,
                                       std::optional<engine::StreamController<AuthUserPtr>> linked)
    : settings_(std::move(settings)), opener_(std::move(opener)), linked_(std::move(linked)) {}

Stream<AuthUserPtr> DiscordAuthService::authState() {
    // Each token change becomes an identity event: none when signed out, else the uid, the display
    // name and a pending claims future.
    Stream<IdentityEvent> events = FirebaseAuth::instance().idTokenChanges().map(
        [](const std::optional<app::firebase::User>& user) -> IdentityEvent {
            if (!user) {
                return std::nullopt;
            }
            return RawIdentity{user->uid(), user->displayName(), claimsOf(*user)};
        });
    // Without a linked controller, the stream of a new controller that never receives events is
    // passed, so identityStream always gets both inputs.
    Stream<AuthUserPtr> linked =
        linked_ ? linked_->stream() : engine::StreamController<AuthUserPtr>().stream();
    return identityStream(std::move(events), std::move(linked));
}

Future<void> DiscordAuthService::signInWithEmail(std::string email, std::string password) {
    return signInWithEmailOp(std::move(email), std::move(password));
}

Future<void> DiscordAuthService::signUpWithEmail(std::string email, std::string password) {
    return signUpWithEmailOp(std::move(email), std::move(password));
}

Future<void> DiscordAuthService::sendPasswordReset(std::string email) {
    return sendPasswordResetOp(std::move(email));
}

Future<void> DiscordAuthService::signOut() {
    return signOutOp();
}

Future<void> DiscordAuthService::deleteAccount() {
    return deleteAccountOp();
}

Future<void> DiscordAuthService::signInWithDiscord() {
    return _linkDiscordOnDesktop(shared_from_this());
}

void DiscordAuthService::cancelDiscordLink() {
    // Moving the watcher out clears the member before cancel runs, so the running link's forget
    // finds nothing to clear.
    if (auto watcher = std::move(linkWatcher_)) {
        linkWatcher_.reset();
        watcher->cancel();
    }
}

Future<void> DiscordAuthService::_linkDiscordOnDesktop(std::shared_ptr<DiscordAuthService> self) {
    // The user is taken before any await, so a sign-out or a switch during the link can be
    // detected by uid at the end.
    std::optional<app::firebase::User> user = FirebaseAuth::instance().currentUser();
    if (!user) {
        throw AuthFailedException("link_session_lost");
    }
    engine::Value data;
    try {
        const std::string name = "beginDiscordLink";
        engine::ValueMap arguments;
        arguments["platform"] = "desktop";
        app::firebase::HttpsCallableResult result =
            co_await app::firebase::regionFunctions().httpsCallable(name).call(
                engine::Value(std::move(arguments)));
        data = std::move(result.data);
    } catch (const CallableException& e) {
        // Only callable failures become a code here; other exceptions propagate unchanged.
        throw AuthFailedException(e.code());
    }
    const engine::ValueMap& answer = data.asMap();  // not a map: that type error, unchanged
    auto ticket = answer.find("ticket");
    // A missing ticket, one that is not a string, or an empty one fails as no_link_ticket.
    if (ticket == answer.end() || !ticket->second.isString() || ticket->second.asString().empty()) {
        throw AuthFailedException("no_link_ticket");
    }
    std::string url = discordAuthorizeUrl(
        self->settings_.discordAuthorizeEndpoint, self->settings_.discordClientId,
        self->settings_.discordRedirectUri, discordLinkState(ticket->second.asString()));

    // A link already waiting is cancelled first, so only one watcher polls at a time; the call
    // still awaiting that watcher fails with AuthCancelledException.
    if (auto previous = std::move(self->linkWatcher_)) {
        self->linkWatcher_.reset();
        previous->cancel();
    }
    app::DiagLog::log("link", "ticket ok, opening browser");
    std::shared_ptr<UrlOpener> opener = self->opener_;
    app::firebase::User captured = *user;
    // The refresh captures the user as found before the call, not whoever is signed in later.
    auto watcher = DesktopLinkWatcher::create([opener, url] { return openAndLog(opener, url); },
                                              [captured] { return refreshClaims(captured); });
    self->linkWatcher_ = watcher;
    // The member is cleared only while it still holds this watcher, so a newer link started
    // meanwhile keeps its own.
    auto forget = [&self, &watcher] {
        if (self->linkWatcher_ == watcher) {
            self->linkWatcher_.reset();
        }
    };

    engine::ValueMap claims;
    try {
        // Each failure path logs, drops the watcher and rethrows the exception unchanged.
        claims = co_await watcher->run();
    } catch (const AuthFailedException& e) {
        app::DiagLog::log("link", "failed: " + e.code() + " after " + count(watcher));
        forget();
        throw;
    } catch (const AuthCancelledException&) {
        app::DiagLog::log("link", "cancelled after " + count(watcher));
        forget();
        throw;
    } catch (...) {
        forget();
        throw;
    }
    forget();

    // The refreshes ask for the current user's token: when the player signed
    // out or another player signed in meanwhile, these claims are not the
    // captured player's, and publishing them would bring the previous player
    // back into the crew state.
    std::optional<app::firebase::User> now = FirebaseAuth::instance().currentUser();
    // Compared by uid: a different user signed in also counts as a lost session.
    if (!now || now->uid() != captured.uid()) {
        app::DiagLog::log("link", "failed: link_session_lost after " + count(watcher));
        throw AuthFailedException("link_session_lost");
    }
    app::DiagLog::log("link", "linked after " + count(watcher));
    // The linked user is published on the controller whose stream authState merges; without a
    // controller, the link completes without publishing.
    if (self->linked_) {
        self->linked_->add(mapClaimsToUser(claims, captured.displayName(), captured.uid()));
    }
}

Future<void> DiscordAuthService::signInWithGoogle() {
    return _signInWithGoogleOnDesktop(shared_from_this());
}

void DiscordAuthService::cancelGoogleSignIn() {
    // Same order as cancelDiscordLink: the member is cleared before cancel runs.
    if (auto flow = std::move(googleSignIn_)) {
        googleSignIn_.reset();
        flow->cancel();
    }
}

Future<void> DiscordAuthService::_signInWithGoogleOnDesktop(
    std::shared_ptr<DiscordAuthService> self) {
    // A Google sign-in still running is cancelled before the new one starts.
    if (auto previous = std::move(self->googleSignIn_)) {
        self->googleSignIn_.reset();
        previous->cancel();
    }
    GoogleDesktopSignIn::Settings settings;
    settings.clientId = self->settings_.googleClientId;
    settings.clientSecret = self->settings_.googleClientSecret.reveal();
    settings.endpoints = self->settings_.googleEndpoints;
    settings.http = self->settings_.http;
    std::shared_ptr<UrlOpener> opener = self->opener_;
    auto flow = GoogleDesktopSignIn::create(
        std::move(settings), [opener](std::string url) { return opener->open(url); });
    self->googleSignIn_ = flow;
    auto forget = [&self, &flow] {
        if (self->googleSignIn_ == flow) {
            self->googleSignIn_.reset();
        }
    };

    GoogleDesktopTokens tokens;
    try {
        // Any failure of the browser flow, cancellation included, is rethrown as it is once forget
        // has run.
        tokens = co_await flow->run();
    } catch (...) {
        forget();
        throw;
    }
    forget();

    try {
        co_await FirebaseAuth::instance().signInWithCredential(
            app::firebase::GoogleAuthProvider::credential(tokens.idToken, tokens.accessToken));
    } catch (const FirebaseAuthException& e) {
        // Codes that mean the user backed out become a cancellation rather than a failure.
        if (isUserCancellationCode(e.code())) {
            throw AuthCancelledException();
        }
        throw AuthFailedException("firebase_" + e.code());
    } catch (...) {
        // Other exceptions put only a type name in the code, never their message.
        throw AuthFailedException("google_desktop_unexpected: " +
                                  typeNameOf(std::current_exception()));
    }
}

std::shared_ptr<DiscordAuthService> buildDiscordAuthService(const app::AppConfig& config,
                                                            std::shared_ptr<UrlOpener> opener,
                                                            std::shared_ptr<HttpClient> http) {
    DiscordAuthService::Settings settings;
    settings.http = std::move(http);
    // The base-class part of the settings is copied from the config first; the non-empty URL
    // overrides below then replace only the endpoints they name.
    static_cast<app::DiscordAuthSettings&>(settings) = config.discord;
    if (!config.discordAuthorizeUrl.empty()) {
        settings.discordAuthorizeEndpoint = config.discordAuthorizeUrl;
    }
    if (!config.googleAuthorizeUrl.empty()) {
        settings.googleEndpoints.authorize = config.googleAuthorizeUrl;
    }
    if (!config.googleTokenEndpoint.empty()) {
        settings.googleEndpoints.token = config.googleTokenEndpoint;
    }
    // A broadcast controller lets each authState call listen to the same linked events.
    return DiscordAuthService::create(std::move(settings), std::move(opener),
                                      engine::StreamController<AuthUserPtr>::broadcast());
}

}  // namespace veltrakin::matchmaking
