/*
 * Drives the e-mail screen and its reset dialog by wrapping EmailAuthForm and ResetDialogForm in
 * notifier states that notify after each change. submit validates, sets busy and starts runSubmit.
 * runSubmit calls sign-up or sign-in, routes failures to the form, shows an info dialog after a
 * sign-up and closes the screen. forgotPassword opens the reset dialog, and a successful send
 * there closes it with yes, so runForgot then shows the reset info. Each coroutine holds a shared
 * pointer to its state and rechecks stillShown after every await.
 */
#include "app/matchmaking/ui/email_auth_screen.h"

#include <optional>

#include "app/matchmaking/auth/auth_failures.h"
#include "app/matchmaking/ui/error_detail_dialog.h"

namespace veltrakin::matchmaking {

std::shared_ptr<EmailAuthScreenState> EmailAuthScreenState::create(ViewContext context,
                                                                   AuthService& auth,
                                                                   EmailAuthMode initialMode) {
    return std::shared_ptr<EmailAuthScreenState>(
        new EmailAuthScreenState(std::move(context), auth, initialMode));
}

std::string EmailAuthScreenState::message(const std::optional<std::string>& code) const {
    // Words a stored code in the context's current language each time it is read. No code gives an
    // empty string.
    return code ? emailMessage(context_.language(), *code) : std::string();
}

void EmailAuthScreenState::setEmail(std::string text) {
    form_.setEmail(std::move(text));
    notifyListeners();
}

void EmailAuthScreenState::setPassword(std::string text) {
    form_.setPassword(std::move(text));
    notifyListeners();
}

void EmailAuthScreenState::setConfirm(std::string text) {
    form_.setConfirm(std::move(text));
    notifyListeners();
}

void EmailAuthScreenState::toggleObscure() {
    form_.toggleObscure();
    notifyListeners();
}

void EmailAuthScreenState::switchMode(EmailAuthMode mode) {
    // Notifies only when the form actually switched.
    if (form_.switchMode(mode)) {
        notifyListeners();
    }
}

void EmailAuthScreenState::submit() {
    if (form_.busy()) {
        return;
    }
    const bool ok = form_.validate();
    // Notifies before acting on the result, so new field errors show even when the form is
    // refused.
    notifyListeners();
    if (!ok) {
        return;
    }
    // Busy is published before the request starts, so the screen can block a second submit and
    // mode switches.
    form_.setBusy(true);
    notifyListeners();
    runSubmit(shared_from_this());
}

void EmailAuthScreenState::forgotPassword() {
    // Ignored while a submit is running.
    if (form_.busy()) {
        return;
    }
    runForgot(shared_from_this());
}

void EmailAuthScreenState::showBannerDetail() {
    if (const auto& detail = form_.messages().bannerDetail) {
        // Only unknown service codes set a banner detail. The dialog's future is dropped.
        showErrorDetailDialog(context_, *detail).ignore();
    }
}

// A failure other than the two sign-in exceptions ends the busy state and
// leaves through the unawaited future to the uncaught-error route.
engine::Future<void> EmailAuthScreenState::runSubmit(std::shared_ptr<EmailAuthScreenState> self) {
    // The request is copied before the first await, so the mode checked after it returns is the
    // one that was sent.
    const auto request = self->form_.request();
    std::optional<std::string> failure;
    try {
        if (request.mode == EmailAuthMode::signUp) {
            co_await self->auth_.signUpWithEmail(request.email, request.password);
        } else {
            co_await self->auth_.signInWithEmail(request.email, request.password);
        }
    } catch (const AuthCancelledException&) {
        if (self->context_.stillShown()) {
            self->form_.setBusy(false);
            self->notifyListeners();
        }
        co_return;
    } catch (const AuthFailedException& e) {
        // The code is kept and handled after the try, once the screen is known to be still shown.
        failure = e.code();
    } catch (...) {
        if (self->context_.stillShown()) {
            self->form_.setBusy(false);
            self->notifyListeners();
        }
        throw;
    }
    if (!self->context_.stillShown()) {
        co_return;
    }
    // Busy ends before the failure is placed under its field or in the banner, with a notify for
    // each step.
    self->form_.setBusy(false);
    self->notifyListeners();
    if (failure) {
        self->form_.reportFailure(*failure);
        self->notifyListeners();
        co_return;
    }
    // After a sign-up, the account-created info comes first. The screen closes only after that
    // dialog and only if it is still shown.
    if (request.mode == EmailAuthMode::signUp) {
        const auto texts = self->texts();
        co_await showEmailInfo(self->context_, texts.accountCreatedTitle, texts.accountCreatedText);
        if (!self->context_.stillShown()) {
            co_return;
        }
    }
    self->context_.closeOwnEntry();
}

engine::Future<void> EmailAuthScreenState::runForgot(std::shared_ptr<EmailAuthScreenState> self) {
    // Opened with dismissible false. Its answer is yes only when ResetDialogState closes it after
    // a successful send.
    auto opened = self->context_.openDialog(
        kEmailAuthResetDialog, ResetDialogArguments{&self->auth_, self->form_.trimmedEmail()},
        /*dismissible=*/false);
    const auto answer = co_await opened.closed;
    // Cancel answers none, so only a sent reset goes on to the info dialog.
    if (answer != DialogAnswer::yes || !self->context_.stillShown()) {
        co_return;
    }
    const auto texts = self->texts();
    co_await showEmailInfo(self->context_, texts.resetTitle, texts.resetSentText);
}

engine::Future<void> showEmailInfo(const ViewContext& context, std::string title,
                                   std::string text) {
    // The continue label comes from emailAuthTexts for the context's current language.
    auto opened = context.openDialog(
        kEmailAuthInfoDialog, EmailInfoArguments{std::move(title), std::move(text),
                                                 emailAuthTexts(context.language()).infoContinue});
    co_await opened.closed;
}

std::shared_ptr<ResetDialogState> ResetDialogState::create(ViewContext context, AuthService& auth,
                                                           std::string initialEmail) {
    return std::shared_ptr<ResetDialogState>(
        new ResetDialogState(std::move(context), auth, std::move(initialEmail)));
}

void ResetDialogState::send() {
    // beginSend may store a local error even when it returns no address, so listeners are notified
    // either way.
    auto address = form_.beginSend(context_.language());
    notifyListeners();
    if (address) {
        run(shared_from_this(), std::move(*address));
    }
}

void ResetDialogState::cancel() {
    if (form_.cancel()) {
        // Closes with none, which runForgot treats as no reset sent.
        context_.closeOwnDialog(DialogAnswer::none);
    }
}

// Any other failure returns the dialog to editing and goes on to the
// uncaught-error route.
engine::Future<void> ResetDialogState::run(std::shared_ptr<ResetDialogState> self,
                                           std::string address) {
    std::optional<std::string> failure;
    try {
        co_await self->auth_.sendPasswordReset(std::move(address));
    } catch (const AuthFailedException& e) {
        failure = e.code();
    } catch (...) {
        // Returns to editing only if the dialog is shown and not already cancelled, then rethrows.
        if (self->context_.stillShown() && !self->form_.closed()) {
            self->form_.abortSend();
            self->notifyListeners();
        }
        throw;
    }
    // A cancel during the request has already closed the dialog, so a late result is dropped.
    if (!self->context_.stillShown() || self->form_.closed()) {
        co_return;
    }
    if (failure) {
        self->form_.finishFailure(self->context_.language(), *failure);
        self->notifyListeners();
        co_return;
    }
    // finishSuccess is true only for the first close, so yes is answered at most once.
    if (self->form_.finishSuccess()) {
        self->context_.closeOwnDialog(DialogAnswer::yes);
    }
}

}  // namespace veltrakin::matchmaking
