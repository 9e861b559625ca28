// The e-mail screen's state and actions, its information dialogs and its
// reset dialog. Every step after an await first checks that the screen (or
// the dialog) is still shown.
#pragma once

#include <memory>
#include <string>

#include "app/matchmaking/auth/auth_service.h"
#include "app/matchmaking/ui/controls/view_context.h"
#include "app/matchmaking/ui/email_auth_form.h"
#include "app/matchmaking/ui/email_auth_texts.h"
#include "veltrakin/engine/async/change_notifier.h"

namespace veltrakin::matchmaking {

inline constexpr const char* kEmailAuthInfoDialog = "emailAuthInfo";
inline constexpr const char* kEmailAuthResetDialog = "emailAuthReset";

struct EmailInfoArguments {
    std::string title;
    std::string text;
    std::string continueLabel;
};

struct ResetDialogArguments {
    AuthService* auth;
    std::string initialEmail;
};

class EmailAuthScreenState : public engine::ChangeNotifier,
                             public std::enable_shared_from_this<EmailAuthScreenState> {
  public:
    // The page's context.
    static std::shared_ptr<EmailAuthScreenState> create(
        ViewContext context, AuthService& auth, EmailAuthMode initialMode = EmailAuthMode::signIn);

    const EmailAuthForm& form() const { return form_; }
    EmailAuthTexts texts() const { return emailAuthTexts(context_.language()); }
    // A message field's words in the current language ("" for none).
    std::string message(const std::optional<std::string>& code) const;

    void setEmail(std::string text);
    void setPassword(std::string text);
    void setConfirm(std::string text);
    void toggleObscure();
    void switchMode(EmailAuthMode mode);

    void submit();
    void forgotPassword();
    // The banner's "Error detail".
    void showBannerDetail();

  private:
    EmailAuthScreenState(ViewContext context, AuthService& auth, EmailAuthMode mode)
        : context_(std::move(context)), auth_(auth), form_(mode) {}
    static engine::Future<void> runSubmit(std::shared_ptr<EmailAuthScreenState> self);
    static engine::Future<void> runForgot(std::shared_ptr<EmailAuthScreenState> self);

    ViewContext context_;
    AuthService& auth_;
    EmailAuthForm form_;
};

// The information dialog: one "Continue"; tap outside closes it too.
engine::Future<void> showEmailInfo(const ViewContext& context, std::string title, std::string text);

class ResetDialogState : public engine::ChangeNotifier,
                         public std::enable_shared_from_this<ResetDialogState> {
  public:
    // The dialog's context.
    static std::shared_ptr<ResetDialogState> create(ViewContext context, AuthService& auth,
                                                    std::string initialEmail);

    const ResetDialogForm& form() const { return form_; }
    // The field shows the form's address: every edit is told.
    void setEmail(std::string text) {
        form_.setEmail(std::move(text));
        notifyListeners();
    }
    void send();
    void cancel();

  private:
    ResetDialogState(ViewContext context, AuthService& auth, std::string email)
        : context_(std::move(context)), auth_(auth), form_(std::move(email)) {}
    static engine::Future<void> run(std::shared_ptr<ResetDialogState> self, std::string address);

    ViewContext context_;
    AuthService& auth_;
    ResetDialogForm form_;
};

}  // namespace veltrakin::matchmaking
