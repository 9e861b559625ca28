/*
 * Rules and texts for the app bar with no stored state: the pending badge, the avatar initial, the
 * account button's name, the legal page URLs and the header's worded texts.
 */
#include "app/matchmaking/ui/header_actions_rules.h"

#include <algorithm>

#include "app/l10n/locale_codes.h"
#include "app/l10n/texts.h"
#include "app/matchmaking/ui/text_units.h"

namespace veltrakin::matchmaking {

std::size_t pendingCount(const std::vector<MatchRequest>& requestsForMe) {
    return static_cast<std::size_t>(std::count_if(
        requestsForMe.begin(), requestsForMe.end(),
        [](const MatchRequest& r) { return r.status == MatchRequestStatus::pending; }));
}

std::string badgeText(std::size_t count) {
    if (count == 0) {
        return {};
    }
    // For example, 7 gives "7", 999 gives "999" and 1000 gives "999+".
    return count > 999 ? "999+" : std::to_string(count);
}

std::string avatarInitial(const std::string& name) {
    if (name.empty()) {
        return "?";
    }
    // Upper-cases the first code point rather than the first byte, so a name starting with a
    // multi-byte letter keeps that letter whole.
    return unicodeUpper(firstCodePoint(name));
}

std::string accountButtonLabel(const app::L& l, const std::string& name) {
    // An empty name still gets the ", " separator, so the label ends in a space.
    return headerTexts(l).openAccount + ", " + name;
}

namespace {

bool isFrench(const std::string& locale) {
    return app::languageCodeOf(locale) == "fr";
}

}  // namespace

// host is a bare host name; the scheme is prepended and the path appended. Any locale whose
// language code is not "fr" gets the English page.
std::string legalUrl(const std::string& locale, const std::string& host) {
    return "https://" + host +
           (isFrench(locale) ? "/veltrakin-mentions-legales.html"
                             : "/veltrakin-mentions-legales-en.html");
}

std::string privacyUrl(const std::string& locale, const std::string& host) {
    return "https://" + host +
           (isFrench(locale) ? "/veltrakin-confidentialite.html"
                             : "/veltrakin-confidentialite-en.html");
}

// Filled by position, so the lists must follow HeaderTexts' field order.
HeaderTexts headerTexts(const app::L& l) {
    using app::pickText;
    return HeaderTexts{
        pickText(l, {"Open account", "Konto öffnen", "Ouvrir le compte", "Abrir la cuenta"}),
        pickText(l, {"Requests", "Anfragen", "Demandes", "Solicitudes"}),
        pickText(l, {"Privacy policy", "Datenschutz", "Confidentialité", "Privacidad"}),
        pickText(l, {"Legal notice", "Impressum", "Mentions légales", "Aviso legal"}),
        pickText(l, {"Could not open the link.", "Der Link konnte nicht geöffnet werden.",
                     "Impossible d'ouvrir le lien.", "No se pudo abrir el enlace."}),
        pickText(l, {"Error detail", "Fehlerdetails", "Détail de l'erreur", "Detalle del error"}),
        pickText(l, {"Copy", "Kopieren", "Copier", "Copiar"}),
        pickText(l, {"Close", "Schließen", "Fermer", "Cerrar"}),
    };
}

}  // namespace veltrakin::matchmaking
