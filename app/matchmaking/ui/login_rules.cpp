/*
 * Pure functions the gate and sign-in screen models call: the gate's choice, the controls' states
 * for a pending sign-in, and localised texts chosen by app::pickText from four-language lists.
 */
#include "app/matchmaking/ui/login_rules.h"

#include "app/l10n/texts.h"

namespace veltrakin::matchmaking {

// Resolution comes first: an unresolved state shows the splash even with a user set; resolved with
// nullptr gives signIn.
GateChoice gateChoice(bool authResolved, const AuthUser* user) {
    if (!authResolved) {
        return GateChoice::splash;
    }
    return user != nullptr ? GateChoice::child : GateChoice::signIn;
}

// Only google maps to its own name; every other value gives the none name.
std::string_view nameOf(Pending pending) {
    return pending == Pending::google ? "_Pending.google" : "_Pending.none";
}

// Positional, in LoginControls' field order: none gives {true, false, true, false}, google gives
// {false, true, false, true}.
LoginControls loginControls(Pending pending) {
    const bool idle = pending == Pending::none;
    return LoginControls{idle, pending == Pending::google, idle, pending == Pending::google};
}

// Each list holds English, German, French and Spanish in that order; pickText chooses among them
// by l.
std::string failureText(const app::L& l, const std::string& code) {
    if (code == "google_desktop_timeout") {
        return app::pickText(l, {"Sign-in did not complete. Try again.",
                                 "Die Anmeldung wurde nicht abgeschlossen. Versuche es erneut.",
                                 "La connexion n'a pas abouti. Réessaie.",
                                 "No se completó el inicio de sesión. Inténtalo de nuevo."});
    }
    if (code == "google_desktop_browser_failed") {
        return app::pickText(
            l, {"Could not open your browser.", "Der Browser konnte nicht geöffnet werden.",
                "Impossible d'ouvrir le navigateur.", "No se pudo abrir el navegador."});
    }
    // An unknown code, any one the two checks above miss, comes back verbatim and unlocalised.
    return code;
}

LoginTexts loginTexts(const app::L& l) {
    using app::pickText;
    // Positional as well: the nine texts must follow LoginTexts' field order, title through
    // freeNote, or they land in the wrong fields without any compile error.
    return LoginTexts{
        pickText(l,
                 {"Find your Star Citizen crew", "Finde deine Star-Citizen-Crew",
                  "Trouve ton équipage Star Citizen", "Encuentra tu tripulación de Star Citizen"}),
        pickText(l, {"Raise a beacon, answer an SOS, play together. In 30 seconds, no chat "
                     "digging.",
                     "Setze ein Signal, beantworte einen SOS, spielt zusammen. In 30 Sekunden, "
                     "ohne Chat-Suche.",
                     "Lance une balise, réponds à un SOS, joue à plusieurs. En 30 secondes, sans "
                     "chercher dans le chat.",
                     "Lanza una baliza, responde a un SOS, jugad juntos. En 30 segundos, sin "
                     "buscar en el chat."}),
        pickText(l, {"Continue with Google", "Mit Google fortfahren", "Continuer avec Google",
                     "Continuar con Google"}),
        pickText(l, {"Continue in your browser to finish signing in.",
                     "Schließe die Anmeldung in deinem Browser ab.",
                     "Termine la connexion dans ton navigateur.",
                     "Termina de iniciar sesión en tu navegador."}),
        pickText(l, {"Cancel", "Abbrechen", "Annuler", "Cancelar"}),
        pickText(l, {"or", "oder", "ou", "o"}),
        pickText(l, {"Use an email", "E-Mail verwenden", "Utiliser un e-mail", "Usar un correo"}),
        pickText(
            l,
            {"Your mobile account works here too.", "Dein Handy-Konto funktioniert auch hier.",
             "Ton compte mobile marche aussi ici.", "Tu cuenta del móvil también funciona aquí."}),
        pickText(l, {"Free. No card, no subscription.", "Kostenlos. Ohne Karte, ohne Abo.",
                     "Gratuit. Sans carte bancaire, sans abonnement.",
                     "Gratis. Sin tarjeta ni suscripción."}),
    };
}

}  // namespace veltrakin::matchmaking
