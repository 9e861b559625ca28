// The fixed texts of the e-mail screen, its information dialogs and its reset
// dialog, in the language of the screen's context.
#pragma once

#include <string>

#include "app/l10n/l.h"
#include "app/matchmaking/ui/email_auth_form.h"

namespace veltrakin::matchmaking {

struct EmailAuthTexts {
    std::string title;          // app bar
    std::string signInSegment;  // segmented control
    std::string signUpSegment;
    std::string emailLabel;  // screen and reset dialog
    std::string passwordLabel;
    std::string passwordHint;  // under the password field, sign-up only
    std::string confirmLabel;
    std::string showPassword;  // visibility toggle tooltips
    std::string hidePassword;
    std::string submitSignIn;
    std::string submitSignUp;
    std::string forgot;
    std::string bannerDetail;
    std::string accountCreatedTitle;
    std::string accountCreatedText;
    std::string infoContinue;
    std::string resetTitle;  // reset dialog and the reset-sent information
    std::string resetText;
    std::string resetCancel;
    std::string resetSend;
    std::string resetSentText;
};

EmailAuthTexts emailAuthTexts(const app::L& l);

// The submit button's label for the mode.
const std::string& submitLabel(const EmailAuthTexts& texts, EmailAuthMode mode);

}  // namespace veltrakin::matchmaking
