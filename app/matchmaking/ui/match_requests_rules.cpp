/*
 * Decides which join requests the requests sheet lists, how each requester is named, and the
 * sheet's texts, each picked by the language from four texts in a fixed order. requesterLabel
 * prefers the cleaned, isolated user name and otherwise builds a label from the end of the uid.
 * visibleRequests filters the matchmaking state's list against the ids the sheet has already
 * answered. matchRequestsTexts fills the six strings in the struct's field order.
 */
#include "app/matchmaking/ui/match_requests_rules.h"

#include <string_view>

#include "app/l10n/texts.h"
#include "app/matchmaking/domain/unicode_text.h"
#include "app/matchmaking/ui/shown_text.h"
#include "app/matchmaking/ui/text_units.h"

namespace veltrakin::matchmaking {

// The name is trimmed before cleaning, so blanks at either end never reach the label. The fallback
// is used whenever nothing shown is left of the name.
std::string requesterLabel(const app::L& l, const MatchRequest& request) {
    // A name of control characters alone shows as none.
    auto name = isolatedText(unicodeTrim(request.requesterUsername));
    // Empty here means the trimmed name is empty, or it held only removed characters, since
    // isolatedText returns the empty text when nothing is left.
    if (!name.empty()) {
        return name;
    }
    // Only this exact lowercase prefix is removed, and only once. For example "discord_12345"
    // becomes "12345", whose last four code points give "Player " and "2345" in English, with the
    // digits between FSI and PDI.
    constexpr std::string_view kDiscordPrefix = "discord_";
    std::string_view uid = request.requesterUid;
    if (uid.starts_with(kDiscordPrefix)) {
        uid.remove_prefix(kDiscordPrefix.size());
    }
    // Counted in code points, so a cut never splits a character.
    return app::pickText(l, {"Player ", "Spieler ", "Joueur ", "Jugador "}) +
           isolatedText(lastCodePoints(uid, 4));
}

// Returns copies in the order of the input.
std::vector<MatchRequest> visibleRequests(const std::vector<MatchRequest>& requestsForMe,
                                          const std::set<std::string>& doneIds) {
    std::vector<MatchRequest> rows;
    for (const auto& request : requestsForMe) {
        // A request must be both pending and not answered from this sheet. An id accepted here
        // stays hidden even while the incoming list still reports it as pending.
        if (request.status == MatchRequestStatus::pending && !doneIds.contains(request.id)) {
            rows.push_back(request);
        }
    }
    return rows;
}

MatchRequestsTexts matchRequestsTexts(const app::L& l) {
    using app::pickText;
    // Aggregate initialisation by position: reordering the fields of MatchRequestsTexts would
    // silently swap these texts.
    return MatchRequestsTexts{
        pickText(l, {"Requests", "Anfragen", "Demandes", "Solicitudes"}),
        pickText(l, {"No pending requests", "Keine offenen Anfragen", "Aucune demande en attente",
                     "Sin solicitudes pendientes"}),
        pickText(l, {"Decline", "Ablehnen", "Refuser", "Rechazar"}),
        pickText(l, {"Accept", "Annehmen", "Accepter", "Aceptar"}),
        pickText(l, {"Could not join right now. Try again.",
                     "Beitritt momentan nicht möglich. Versuche es erneut.",
                     "Impossible de rejoindre pour le moment. Réessaie.",
                     "No se puede unir ahora mismo. Inténtalo de nuevo."}),
        pickText(l, {"Could not decline the request. Try again.",
                     "Anfrage konnte nicht abgelehnt werden. Versuche es erneut.",
                     "Impossible de refuser la demande. Réessaie.",
                     "No se pudo rechazar la solicitud. Inténtalo de nuevo."}),
    };
}

}  // namespace veltrakin::matchmaking
