/*
 * backgroundStringsFor picks one of four built-in tables of eight texts by language code. On a
 * Linux desktop it then replaces the launch-at-startup label, because there the program starts
 * with the desktop session rather than with Windows.
 */
#include "app/desktop_background/background_strings.h"

#include "app/l10n/texts.h"

namespace veltrakin::desktop_background {

namespace {

BackgroundStrings english() {
    return {"Open Veltrakin",
            "Start with Windows",
            "Quit",
            "Veltrakin keeps running in the background",
            "Right-click the icon near the clock to quit.",
            "Someone wants to join your beacon",
            "Your request was accepted",
            "Join the voice channel in Veltrakin."};
}

BackgroundStrings german() {
    return {"Veltrakin öffnen",
            "Mit Windows starten",
            "Beenden",
            "Veltrakin läuft im Hintergrund weiter",
            "Rechtsklick auf das Symbol neben der Uhr zum Beenden.",
            "Jemand möchte deinem Signal beitreten",
            "Deine Anfrage wurde angenommen",
            "Tritt dem Sprachkanal in Veltrakin bei."};
}

BackgroundStrings french() {
    return {"Ouvrir Veltrakin",
            "Démarrer avec Windows",
            "Quitter",
            "Veltrakin continue en arrière-plan",
            "Clic droit sur l'icône près de l'horloge pour quitter.",
            "Quelqu'un veut rejoindre ta balise",
            "Ta demande est acceptée",
            "Rejoins le salon vocal dans Veltrakin."};
}

BackgroundStrings spanish() {
    return {"Abrir Veltrakin",
            "Iniciar con Windows",
            "Salir",
            "Veltrakin sigue en segundo plano",
            "Clic derecho en el icono junto al reloj para salir.",
            "Alguien quiere unirse a tu baliza",
            "Tu solicitud ha sido aceptada",
            "Únete al canal de voz en Veltrakin."};
}

}  // namespace

BackgroundStrings backgroundStringsFor(const app::L& language, StartupSystem system) {
    // pickText chooses from these codes the one matching the language variant, and that code then
    // selects the table.
    const app::Texts4 codes{"en", "de", "fr", "es"};
    const std::string& code = app::pickText(language, codes);
    // Checked in the order French, Spanish, English; any other code gets the German texts.
    BackgroundStrings texts = code == "fr"   ? french()
                              : code == "es" ? spanish()
                              : code == "en" ? english()
                                             : german();
    if (system == StartupSystem::linuxDesktop) {
        // Elsewhere the program starts with the desktop session, not with
        // Windows.
        const app::Texts4 elsewhere{"Start with the system", "Mit dem System starten",
                                    "Démarrer avec le système", "Iniciar con el sistema"};
        // Chosen with the same pickText over a four-entry list, so the label follows the same
        // language variant as the rest of the table.
        texts.autostart = app::pickText(language, elsewhere);
    }
    return texts;
}

}  // namespace veltrakin::desktop_background
