/*
 * Holds the e-mail sign-in/sign-up form and the password reset dialog as plain state. Their
 * validation and failure routing store codes, not words. validate and reportFailure fill
 * EmailFormMessages, and emailMessage and resetFailureText word codes in a given language. Each
 * field setter clears its own message, and switchMode resets messages and the confirmation.
 * ResetDialogForm tracks sending and closed so that a send, a finish or a cancel acts only once.
 */
#include "app/matchmaking/ui/email_auth_form.h"

#include "app/l10n/texts.h"
#include "app/matchmaking/domain/unicode_text.h"
#include "app/matchmaking/ui/email_pattern.h"
#include "app/matchmaking/ui/text_units.h"

namespace veltrakin::matchmaking {

std::string_view nameOf(EmailAuthMode mode) {
    return mode == EmailAuthMode::signUp ? "EmailAuthMode.signUp" : "EmailAuthMode.signIn";
}

void EmailAuthForm::setEmail(std::string text) {
    email_ = std::move(text);
    // Only this field's error is cleared. The banner stays until the next validate or failure
    // report.
    messages_.emailError.reset();
}

void EmailAuthForm::setPassword(std::string text) {
    password_ = std::move(text);
    messages_.passwordError.reset();
}

void EmailAuthForm::setConfirm(std::string text) {
    confirm_ = std::move(text);
    messages_.confirmError.reset();
}

bool EmailAuthForm::switchMode(EmailAuthMode mode) {
    // Refused while a request is in flight. A same-mode call returns false so the caller can skip
    // notifying.
    if (busy_ || mode == mode_) {
        return false;
    }
    mode_ = mode;
    messages_ = {};
    // Email and password are kept across modes; only the sign-up confirmation is dropped.
    confirm_.clear();
    return true;
}

std::string EmailAuthForm::trimmedEmail() const {
    return unicodeTrim(email_);
}

EmailRequest EmailAuthForm::request() const {
    // Only the address is trimmed. The password is sent as typed, so surrounding spaces in it
    // count.
    return EmailRequest{mode_, trimmedEmail(), password_};
}

bool EmailAuthForm::validate() {
    const auto email = trimmedEmail();
    std::optional<std::string> emailError;
    // An address of only white space is empty after trimming and gets the empty code. The pattern
    // is checked only for a non-empty address.
    if (email.empty()) {
        emailError = std::string(kLocalEmailEmpty);
    } else if (!matchesEmailPattern(email)) {
        emailError = std::string(kLocalEmailFormat);
    }
    std::optional<std::string> passwordError;
    if (password_.empty()) {
        passwordError = std::string(kLocalPasswordEmpty);
    } else if (isSignUp() && utf16Length(password_) < kMinSignUpPasswordUnits) {
        passwordError = std::string(kLocalPasswordShort);
    }
    std::optional<std::string> confirmError;
    // The mismatch is reported only when the password itself passed, so a short password shows one
    // error rather than two. Sign-in never checks the confirmation.
    if (isSignUp() && !passwordError && confirm_ != password_) {
        confirmError = std::string(kLocalConfirmMismatch);
    }
    // Replaces every message, which also clears a banner code and detail left by an earlier
    // service failure.
    messages_ = EmailFormMessages{emailError, passwordError, confirmError, {}, {}};
    return !emailError && !passwordError && !confirmError;
}

void EmailAuthForm::reportFailure(const std::string& code) {
    // Starts from empty messages so that an earlier field error or banner does not linger beside
    // the new one.
    messages_ = {};
    // Known field codes go under their field, and the four known general codes go to the banner
    // alone.
    if (code == "email_invalid" || code == "email_in_use") {
        messages_.emailError = code;
    } else if (code == "email_weak_password") {
        messages_.passwordError = code;
    } else if (code == "email_bad_credentials" || code == "email_too_many_requests" ||
               code == "email_network" || code == "email_user_disabled") {
        messages_.bannerCode = code;
    } else {
        // An unknown code also sets bannerDetail to the raw code, which
        // EmailAuthScreenState::showBannerDetail opens in the error detail dialog. Its banner text
        // becomes the general message.
        messages_.bannerCode = code;
        messages_.bannerDetail = code;
    }
}

namespace {

// Shared by emailMessage and resetFailureText, so both places word these failures the same way.
const app::Texts4 kEmailEmpty{"Enter your email address.", "Gib deine E-Mail-Adresse an.",
                              "Indique ton adresse e-mail.", "Indica tu dirección de correo."};
const app::Texts4 kEmailFormat{
    "This email address does not look valid.", "Diese E-Mail-Adresse sieht nicht gültig aus.",
    "Cette adresse e-mail n'a pas l'air valide.", "Esta dirección de correo no parece válida."};
const app::Texts4 kTooManyRequests{
    "Too many attempts. Wait a few minutes before trying again.",
    "Zu viele Versuche. Warte ein paar Minuten und versuche es erneut.",
    "Trop de tentatives. Patiente quelques minutes avant de réessayer.",
    "Demasiados intentos. Espera unos minutos antes de volver a intentarlo."};
const app::Texts4 kNetwork{"No connection. Check your network and try again.",
                           "Keine Verbindung. Prüfe dein Netz und versuche es erneut.",
                           "Pas de connexion. Vérifie ton réseau et réessaie.",
                           "Sin conexión. Comprueba tu red e inténtalo de nuevo."};
const app::Texts4 kGeneral{"Cannot go through right now. Please try again.",
                           "Das klappt gerade nicht. Versuche es erneut.",
                           "Impossible d'aller au bout pour le moment. Réessaie.",
                           "No se ha podido completar ahora mismo. Inténtalo de nuevo."};

}  // namespace

std::string emailMessage(const app::L& l, std::string_view code) {
    if (code == kLocalEmailEmpty) {
        return app::pickText(l, kEmailEmpty);
    }
    // The local format code and the service's email_invalid share one text.
    if (code == kLocalEmailFormat || code == "email_invalid") {
        return app::pickText(l, kEmailFormat);
    }
    if (code == kLocalPasswordEmpty) {
        return app::pickText(l, {"Enter your password.", "Gib dein Passwort an.",
                                 "Indique ton mot de passe.", "Indica tu contraseña."});
    }
    if (code == kLocalPasswordShort) {
        // The number in these texts mirrors kMinSignUpPasswordUnits; changing the constant needs
        // these strings changed too.
        return app::pickText(l, {"Choose a password of at least 8 characters.",
                                 "Wähle ein Passwort mit mindestens 8 Zeichen.",
                                 "Choisis un mot de passe d'au moins 8 caractères.",
                                 "Elige una contraseña de al menos 8 caracteres."});
    }
    if (code == kLocalConfirmMismatch) {
        return app::pickText(l, {"The two passwords are not identical.",
                                 "Die beiden Passwörter sind nicht identisch.",
                                 "Les deux mots de passe ne sont pas identiques.",
                                 "Las dos contraseñas no son idénticas."});
    }
    if (code == "email_in_use") {
        return app::pickText(
            l, {"An account already exists with this address. Sign in instead.",
                "Zu dieser Adresse gibt es bereits ein Konto. Melde dich stattdessen an.",
                "Un compte existe déjà avec cette adresse. Connecte-toi plutôt.",
                "Ya existe una cuenta con esta dirección. Inicia sesión en su lugar."});
    }
    if (code == "email_weak_password") {
        return app::pickText(l, {"This password is too simple. Add a few more characters.",
                                 "Dieses Passwort ist zu einfach. Füge ein paar Zeichen hinzu.",
                                 "Ce mot de passe est trop simple. Ajoute quelques caractères.",
                                 "Esta contraseña es demasiado simple. Añade algunos caracteres."});
    }
    if (code == "email_bad_credentials") {
        return app::pickText(
            l, {"Wrong email address or password.", "E-Mail-Adresse oder Passwort ist falsch.",
                "Adresse e-mail ou mot de passe incorrect.", "Correo o contraseña incorrectos."});
    }
    if (code == "email_too_many_requests") {
        return app::pickText(l, kTooManyRequests);
    }
    if (code == "email_network") {
        return app::pickText(l, kNetwork);
    }
    if (code == "email_user_disabled") {
        return app::pickText(l,
                             {"This account has been disabled.", "Dieses Konto wurde deaktiviert.",
                              "Ce compte a été désactivé.", "Esta cuenta ha sido desactivada."});
    }
    // Any other code, including the raw codes stored as banner detail, gets the general text.
    return app::pickText(l, kGeneral);
}

std::optional<std::string> ResetDialogForm::beginSend(const app::L& l) {
    // A second send while one is running is ignored, and the current error is left as it is.
    if (sending_) {
        return std::nullopt;
    }
    auto address = unicodeTrim(email_);
    if (address.empty()) {
        // Unlike EmailAuthForm, this stores worded text, so a later language change does not
        // reword it.
        error_ = app::pickText(l, kEmailEmpty);
        return std::nullopt;
    }
    if (!matchesEmailPattern(address)) {
        error_ = app::pickText(l, kEmailFormat);
        return std::nullopt;
    }
    // Only an address that passes both checks enters sending and clears the previous error.
    sending_ = true;
    error_.reset();
    return address;
}

bool ResetDialogForm::finishSuccess() {
    // closed_ makes success and cancel exclusive. Whichever comes first closes the dialog, and
    // later calls return false.
    if (closed_) {
        return false;
    }
    closed_ = true;
    return true;
}

void ResetDialogForm::finishFailure(const app::L& l, const std::string& code) {
    if (closed_) {
        return;
    }
    // Goes back to editing with the worded reason. After a close the failure is dropped.
    sending_ = false;
    error_ = resetFailureText(l, code);
}

bool ResetDialogForm::cancel() {
    if (closed_) {
        return false;
    }
    closed_ = true;
    return true;
}

// Only three codes get their own text. Any other code, such as email_in_use, gets the general one.
std::string resetFailureText(const app::L& l, std::string_view code) {
    if (code == "email_invalid") {
        return app::pickText(l, kEmailFormat);
    }
    if (code == "email_too_many_requests") {
        return app::pickText(l, kTooManyRequests);
    }
    if (code == "email_network") {
        return app::pickText(l, kNetwork);
    }
    return app::pickText(l, kGeneral);
}

}  // namespace veltrakin::matchmaking
