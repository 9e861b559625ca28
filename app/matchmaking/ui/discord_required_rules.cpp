/*
 * Derives the Discord-required sheet's display from the busy flag and an optional error code, then
 * builds the sheet's view fields for that display from localized texts. discordSheetView starts
 * from the ready defaults and overrides only what the linking or failed display changes. Every
 * text comes from app::pickText tables, so the same inputs in another language reword the whole
 * sheet.
 */
#include "app/matchmaking/ui/discord_required_rules.h"

#include "app/l10n/texts.h"

namespace veltrakin::matchmaking {

DiscordSheetDisplay discordSheetDisplay(bool busy, const std::optional<std::string>& errorCode) {
    // Busy takes precedence. With busy true and an error code still set, the display is linking,
    // so the failed branch is not reached during a retry.
    if (busy) {
        return DiscordSheetDisplay::linking;
    }
    // When not busy, any present code gives failed and an absent one gives ready.
    return errorCode ? DiscordSheetDisplay::failed : DiscordSheetDisplay::ready;
}

DiscordSheetView discordSheetView(const app::L& l, bool busy,
                                  const std::optional<std::string>& errorCode) {
    const auto texts = discordSheetTexts(l);
    const auto display = discordSheetDisplay(busy, errorCode);
    // Positional fields follow DiscordSheetView's order: display, link label, enabled, no waiting
    // note, no error text, and Cancel not stopping the link.
    DiscordSheetView view{display, texts.link, true, false, std::nullopt, false};
    switch (display) {
        case DiscordSheetDisplay::ready:
            break;
        case DiscordSheetDisplay::linking:
            // While linking, the button is disabled, the waiting note shows, and Cancel must also
            // stop the link in progress.
            view.linkEnabled = false;
            view.waitingShown = true;
            view.cancelStopsLink = true;
            break;
        case DiscordSheetDisplay::failed:
            // The button stays enabled but is relabelled Retry. Dereferencing errorCode is valid
            // because failed is chosen only when it holds a value.
            view.linkLabel = texts.retry;
            view.errorText = discordLinkErrorText(l, *errorCode);
            break;
    }
    return view;
}

// Compares the code exactly against two known codes. Any other code falls through to the general
// sign-in failure text.
std::string discordLinkErrorText(const app::L& l, const std::string& code) {
    if (code == "desktop_link_timeout") {
        return app::pickText(l, {"Linking did not complete. Try again.",
                                 "Die Verknüpfung wurde nicht abgeschlossen. Versuche es erneut.",
                                 "La liaison n'a pas abouti. Réessaie.",
                                 "La vinculación no se completó. Inténtalo de nuevo."});
    }
    if (code == "desktop_browser_failed") {
        return app::pickText(
            l, {"Could not open your browser.", "Der Browser konnte nicht geöffnet werden.",
                "Impossible d'ouvrir le navigateur.", "No se pudo abrir el navegador."});
    }
    return app::pickText(
        l,
        {"Sign in failed. Please try again.", "Anmeldung fehlgeschlagen. Bitte erneut versuchen.",
         "Connexion échouée. Réessaie.", "Error al iniciar sesión. Inténtalo de nuevo."});
}

DiscordSheetTexts discordSheetTexts(const app::L& l) {
    using app::pickText;
    // Values are positional in DiscordSheetTexts declaration order: title, explanation, consent,
    // waiting, link, retry, cancel. Reordering either side swaps texts without any compile error.
    return DiscordSheetTexts{
        pickText(l, {"Discord voice channel required", "Discord-Sprachkanal erforderlich",
                     "Salon vocal Discord requis", "Se requiere un canal de voz de Discord"}),
        pickText(l, {"Crews meet in private Discord voice channels. Link your Discord account "
                     "once: your beacons stay attached to your account.",
                     "Crews treffen sich in privaten Discord-Sprachkanälen. Verknüpfe dein "
                     "Discord-Konto einmalig: Deine Signale bleiben mit deinem Konto verbunden.",
                     "Les équipages se retrouvent dans des salons vocaux Discord privés. Lie ton "
                     "compte Discord une seule fois : tes balises resteront rattachées à ton "
                     "compte.",
                     "Las tripulaciones se reúnen en canales de voz privados de Discord. Vincula "
                     "tu cuenta de Discord una sola vez: tus balizas seguirán asociadas a tu "
                     "cuenta."}),
        pickText(l, {"By linking your Discord account, you join the Cinder Vale server (in a "
                     "private space reserved for matchmaking).",
                     "Mit der Verknüpfung deines Discord-Kontos trittst du dem Server Cinder Vale "
                     "bei (in einem privaten Bereich nur für Matchmaking).",
                     "En liant ton compte Discord, tu rejoins le serveur Cinder Vale (dans un "
                     "espace privé réservé au matchmaking).",
                     "Al vincular tu cuenta de Discord, te unes al servidor Cinder Vale (en un "
                     "espacio privado reservado al matchmaking)."}),
        pickText(
            l,
            {"Finish linking in your browser.", "Schließe die Verknüpfung in deinem Browser ab.",
             "Termine la liaison dans ton navigateur.", "Termina la vinculación en tu navegador."}),
        pickText(l, {"Link my Discord", "Discord verknüpfen", "Lier mon Discord",
                     "Vincular mi Discord"}),
        pickText(l, {"Retry", "Erneut versuchen", "Réessayer", "Reintentar"}),
        pickText(l, {"Cancel", "Abbrechen", "Annuler", "Cancelar"}),
    };
}

}  // namespace veltrakin::matchmaking
