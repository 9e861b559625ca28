/*
 * Runs the sign-in screen: its state refuses to start a second sign-in, notifies listeners on each
 * pending change, and drives the Google sign-in in a coroutine that keeps the state alive, resets
 * it, shows a failure's dialog or closes the screen's own entry.
 */
#include "app/matchmaking/ui/login_screen.h"

#include <exception>
#include <optional>
#include <string>

#include "app/matchmaking/auth/auth_failures.h"
#include "app/matchmaking/ui/error_detail_dialog.h"

namespace veltrakin::matchmaking {

// Both pushes hand the page the auth service by pointer, so it must outlive the page; only the
// close future is returned.
engine::Future<void> pushLoginScreen(const ViewContext& context, AuthService& auth) {
    return context.pushPage(kLoginPage, SignInPageArguments{&auth}).closed;
}

engine::Future<void> pushEmailAuthScreen(const ViewContext& context, AuthService& auth) {
    return context.pushPage(kEmailAuthPage, SignInPageArguments{&auth}).closed;
}

std::shared_ptr<LoginScreenState> LoginScreenState::create(ViewContext context, AuthService& auth) {
    return std::shared_ptr<LoginScreenState>(new LoginScreenState(std::move(context), auth));
}

void LoginScreenState::setPending(Pending pending) {
    pending_ = pending;
    notifyListeners();
}

void LoginScreenState::signInWithGoogle() {
    if (pending_ != Pending::none) {
        return;
    }
    setPending(Pending::google);
    // Pending is set before run starts, so the controls are already disabled; run's future is
    // dropped.
    run(shared_from_this());
}

void LoginScreenState::cancelGoogle() {
    if (pending_ == Pending::google) {
        auth_.cancelGoogleSignIn();
    }
}

void LoginScreenState::useEmail() {
    if (pending_ != Pending::none) {
        return;
    }
    pushEmailAuthScreen(context_, auth_).ignore();
}

// A failure other than the two sign-in exceptions returns the screen to idle
// and leaves through the coroutine's future, which nobody awaits: the
// uncaught-error route reports it.
engine::Future<void> LoginScreenState::run(std::shared_ptr<LoginScreenState> self) {
    // Kept outside the handler because co_await cannot appear in a catch block.
    std::optional<std::string> failure;
    try {
        co_await self->auth_.signInWithGoogle();
    } catch (const AuthCancelledException&) {
        if (self->context_.stillShown()) {
            self->setPending(Pending::none);
        }
        co_return;
    } catch (const AuthFailedException& e) {
        failure = e.code();
    } catch (...) {
        if (self->context_.stillShown()) {
            self->setPending(Pending::none);
        }
        throw;
    }
    // Once the screen is no longer shown, its state is left untouched and no dialog opens.
    if (!self->context_.stillShown()) {
        co_return;
    }
    self->setPending(Pending::none);
    if (failure) {
        co_await showErrorDetailDialog(self->context_,
                                       failureText(self->context_.language(), *failure));
        co_return;
    }
    // A pushed sign-in page closes; the gate's screen has no page of its own.
    self->context_.closeOwnEntry();
}

}  // namespace veltrakin::matchmaking
