// The sign-in screen's state and actions, and the two page pushes of the
// sign-in screens. Every step after an await first checks that the screen is
// still shown.
#pragma once

#include <memory>

#include "app/matchmaking/auth/auth_service.h"
#include "app/matchmaking/ui/controls/view_context.h"
#include "app/matchmaking/ui/login_rules.h"
#include "veltrakin/engine/async/change_notifier.h"

namespace veltrakin::matchmaking {

inline constexpr const char* kLoginPage = "login";
inline constexpr const char* kEmailAuthPage = "emailAuth";

// What the two pages are built with.
struct SignInPageArguments {
    AuthService* auth;
};

// Push the sign-in page or the e-mail page; each completes when that page closes.
engine::Future<void> pushLoginScreen(const ViewContext& context, AuthService& auth);
engine::Future<void> pushEmailAuthScreen(const ViewContext& context, AuthService& auth);

class LoginScreenState : public engine::ChangeNotifier,
                         public std::enable_shared_from_this<LoginScreenState> {
  public:
    // The screen's context: a pushed page's, or the gate's (which has no page).
    static std::shared_ptr<LoginScreenState> create(ViewContext context, AuthService& auth);

    Pending pending() const { return pending_; }
    LoginControls controls() const { return loginControls(pending_); }
    LoginTexts texts() const { return loginTexts(context_.language()); }
    const ViewContext& context() const { return context_; }

    // Starts the Google sign-in unless one is running.
    void signInWithGoogle();
    // The waiting line's Cancel.
    void cancelGoogle();
    // "Use an email": pushes the e-mail page without waiting for it; nothing
    // while a sign-in runs.
    void useEmail();

  private:
    LoginScreenState(ViewContext context, AuthService& auth)
        : context_(std::move(context)), auth_(auth) {}
    static engine::Future<void> run(std::shared_ptr<LoginScreenState> self);
    void setPending(Pending pending);

    ViewContext context_;
    AuthService& auth_;
    Pending pending_ = Pending::none;
};

}  // namespace veltrakin::matchmaking
