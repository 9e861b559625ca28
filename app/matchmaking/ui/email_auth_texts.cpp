/*
 * Builds the fixed texts of the e-mail screen, its information dialogs and its reset dialog for
 * one language, and picks the submit button's label for a form mode. Each call to emailAuthTexts
 * returns a fresh EmailAuthTexts by value, so a caller keeps the wording of the language it asked
 * with. The view models call it again when the language changes.
 */
#include "app/matchmaking/ui/email_auth_texts.h"

#include "app/l10n/texts.h"

namespace veltrakin::matchmaking {

// The i-th pickText fills the i-th field in declaration order. Adding, removing or reordering a
// field in EmailAuthTexts must be matched here. Since every field is a string, a mismatch still
// compiles and silently shifts each later text into the wrong slot.
EmailAuthTexts emailAuthTexts(const app::L& l) {
    using app::pickText;
    // Each list gives one text in English, German, French and Spanish, in that order, and pickText
    // chooses among them by l. Some wordings repeat, such as the sign-in segment and the sign-in
    // submit, but they fill separate fields, so either can be reworded alone.
    return EmailAuthTexts{
        pickText(l, {"Email and password", "E-Mail und Passwort", "E-mail et mot de passe",
                     "Correo y contraseña"}),
        pickText(l, {"Sign in", "Anmelden", "Se connecter", "Iniciar sesión"}),
        pickText(l,
                 {"Create an account", "Konto erstellen", "Créer un compte", "Crear una cuenta"}),
        pickText(l, {"Email address", "E-Mail-Adresse", "Adresse e-mail", "Dirección de correo"}),
        pickText(l, {"Password", "Passwort", "Mot de passe", "Contraseña"}),
        pickText(l, {"At least 8 characters", "Mindestens 8 Zeichen", "8 caractères minimum",
                     "8 caracteres como mínimo"}),
        pickText(l, {"Confirm the password", "Passwort bestätigen", "Confirme le mot de passe",
                     "Confirma la contraseña"}),
        pickText(l, {"Show the password", "Passwort anzeigen", "Afficher le mot de passe",
                     "Mostrar la contraseña"}),
        pickText(l, {"Hide the password", "Passwort verbergen", "Masquer le mot de passe",
                     "Ocultar la contraseña"}),
        pickText(l, {"Sign in", "Anmelden", "Se connecter", "Iniciar sesión"}),
        pickText(l,
                 {"Create my account", "Konto erstellen", "Créer mon compte", "Crear mi cuenta"}),
        pickText(l, {"Forgot your password?", "Passwort vergessen?", "Mot de passe oublié ?",
                     "¿Olvidaste tu contraseña?"}),
        pickText(l, {"Error detail", "Fehlerdetails", "Détail de l'erreur", "Detalle del error"}),
        pickText(l, {"Account created", "Konto erstellt", "Compte créé", "Cuenta creada"}),
        pickText(l, {"A verification email has just been sent. You can start right away, "
                     "verifying can wait.",
                     "Eine Bestätigungs-E-Mail wurde soeben gesendet. Du kannst sofort loslegen, "
                     "die Bestätigung hat Zeit.",
                     "Un e-mail de vérification vient d'être envoyé. Tu peux commencer tout de "
                     "suite, la vérification peut attendre.",
                     "Acabamos de enviar un correo de verificación. Puedes empezar ya mismo, la "
                     "verificación puede esperar."}),
        pickText(l, {"Continue", "Weiter", "Continuer", "Continuar"}),
        pickText(l, {"Reset the password", "Passwort zurücksetzen", "Réinitialiser le mot de passe",
                     "Restablecer la contraseña"}),
        pickText(l, {"Enter the address of your account. You will receive a link to choose a new "
                     "password.",
                     "Gib die Adresse deines Kontos an. Du bekommst einen Link, um ein neues "
                     "Passwort zu wählen.",
                     "Indique l'adresse de ton compte. Tu recevras un lien pour choisir un "
                     "nouveau mot de passe.",
                     "Indica la dirección de tu cuenta. Recibirás un enlace para elegir una "
                     "nueva contraseña."}),
        pickText(l, {"Cancel", "Abbrechen", "Annuler", "Cancelar"}),
        pickText(l, {"Send the link", "Link senden", "Envoyer le lien", "Enviar el enlace"}),
        pickText(l, {"If an account exists for this address, an email has just been sent.",
                     "Falls ein Konto zu dieser Adresse existiert, wurde soeben eine E-Mail "
                     "gesendet.",
                     "Si un compte existe pour cette adresse, un e-mail vient d'être envoyé.",
                     "Si existe una cuenta para esta dirección, acabamos de enviar un correo."}),
    };
}

// Returns a reference into texts, valid only while that EmailAuthTexts lives. A caller passing a
// temporary must use the result within the same full expression.
const std::string& submitLabel(const EmailAuthTexts& texts, EmailAuthMode mode) {
    // Only signUp gets the sign-up label; every other mode gets the sign-in label.
    return mode == EmailAuthMode::signUp ? texts.submitSignUp : texts.submitSignIn;
}

}  // namespace veltrakin::matchmaking
