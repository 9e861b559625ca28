// The e-mail screen's form and its reset dialog as plain state with their
// rules. Message fields hold codes; the screen words them when it is built
// (emailMessage), so a change of language rewords them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/l10n/l.h"

namespace veltrakin::matchmaking {

enum class EmailAuthMode { signIn, signUp };

// "EmailAuthMode." followed by the value's name.
std::string_view nameOf(EmailAuthMode mode);

// The screen's own message codes.
inline constexpr std::string_view kLocalEmailEmpty = "local_email_empty";
inline constexpr std::string_view kLocalEmailFormat = "local_email_format";
inline constexpr std::string_view kLocalPasswordEmpty = "local_password_empty";
inline constexpr std::string_view kLocalPasswordShort = "local_password_short";
inline constexpr std::string_view kLocalConfirmMismatch = "local_confirm_mismatch";

// The shortest password sign-up accepts, in UTF-16 code units.
inline constexpr std::size_t kMinSignUpPasswordUnits = 8;

struct EmailFormMessages {
    std::optional<std::string> emailError;
    std::optional<std::string> passwordError;
    std::optional<std::string> confirmError;
    std::optional<std::string> bannerCode;
    std::optional<std::string> bannerDetail;  // the raw code behind "Error detail"

    bool operator==(const EmailFormMessages&) const = default;
};

// What a submit sends: the trimmed address, the password as typed.
struct EmailRequest {
    EmailAuthMode mode;
    std::string email;
    std::string password;
};

class EmailAuthForm {
  public:
    explicit EmailAuthForm(EmailAuthMode initialMode) : mode_(initialMode) {}

    EmailAuthMode mode() const { return mode_; }
    bool isSignUp() const { return mode_ == EmailAuthMode::signUp; }
    bool obscure() const { return obscure_; }
    bool busy() const { return busy_; }
    const std::string& email() const { return email_; }
    const std::string& password() const { return password_; }
    const std::string& confirm() const { return confirm_; }
    const EmailFormMessages& messages() const { return messages_; }
    // Return in the password field submits when signing in; when signing up
    // it moves on to the confirmation field, whose Return submits.
    bool passwordFieldSubmits() const { return !isSignUp(); }

    // Each edit clears the message of its own field.
    void setEmail(std::string text);
    void setPassword(std::string text);
    void setConfirm(std::string text);
    void toggleObscure() { obscure_ = !obscure_; }
    void setBusy(bool busy) { busy_ = busy; }

    // Ignored while busy or when the mode is already current; otherwise
    // clears every message and the confirmation text. True when it switched.
    bool switchMode(EmailAuthMode mode);

    // The local check: stores the three field codes, clears the banner, and
    // answers whether the form may be sent.
    bool validate();

    // The address without surrounding Unicode white space.
    std::string trimmedEmail() const;
    EmailRequest request() const;

    // Places a failure code from the service under its field or in the banner.
    void reportFailure(const std::string& code);

  private:
    EmailAuthMode mode_;
    bool obscure_ = true;
    bool busy_ = false;
    std::string email_;
    std::string password_;
    std::string confirm_;
    EmailFormMessages messages_;
};

// The words of a message code in the given language; codes the screen does
// not know get the general message.
std::string emailMessage(const app::L& l, std::string_view code);

// The reset dialog: one request at a time, closed once.
class ResetDialogForm {
  public:
    explicit ResetDialogForm(std::string initialEmail) : email_(std::move(initialEmail)) {}

    const std::string& email() const { return email_; }
    void setEmail(std::string text) { email_ = std::move(text); }
    bool sending() const { return sending_; }
    bool closed() const { return closed_; }
    // A worded text, kept as it was worded.
    const std::optional<std::string>& error() const { return error_; }

    // The trimmed address to send, having set the sending state; none while
    // sending, or when the address is refused locally (the error says why).
    std::optional<std::string> beginSend(const app::L& l);
    // The request succeeded: true when the dialog should now close with yes.
    bool finishSuccess();
    // The request failed with an AuthFailedException code: keeps the dialog
    // open with the code's text. Ignored once closed.
    void finishFailure(const app::L& l, const std::string& code);
    // The request failed in a way no rule names: back to editing.
    void abortSend() { sending_ = false; }
    // True when the dialog should close now (the first cancel only).
    bool cancel();

  private:
    std::string email_;
    bool sending_ = false;
    bool closed_ = false;
    std::optional<std::string> error_;
};

// The reset dialog's text for a failure code.
std::string resetFailureText(const app::L& l, std::string_view code);

}  // namespace veltrakin::matchmaking
