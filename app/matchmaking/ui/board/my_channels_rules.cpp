/*
 * Builds the rows of the My channels list and opens a voice channel in Discord. channelRows turns
 * the player's matches into rows with a status, an occupancy line and action buttons that depend
 * on whether the player posted the beacon. channelTexts gathers the localised labels, confirmation
 * texts and failure texts those actions use. openVoiceChannel tries the Discord client address
 * first and tries the web address only when the client open answered false.
 */
#include "app/matchmaking/ui/board/my_channels_rules.h"

#include "app/l10n/texts.h"
#include "app/matchmaking/ui/board/board_rules.h"

namespace veltrakin::matchmaking {

using app::pickText;

// With a positive headcount the result is members over headcount, so 3 members and a headcount of
// 5 give "3/5". With a headcount of 0 or less it is the count plus "online", such as "3 online" in
// English.
std::string occupancyText(const app::L& l, const Match& match) {
    const auto members = std::to_string(match.memberUids.size());
    if (match.headcount > 0) {
        return members + "/" + std::to_string(match.headcount);
    }
    return members + pickText(l, {" online", " online", " en ligne", " en línea"});
}

std::vector<ChannelRow> channelRows(const app::L& l, const std::optional<std::string>& uid,
                                    const std::vector<Match>& myMatches) {
    std::vector<ChannelRow> rows;
    // Without a uid the list is empty, whatever matches are passed.
    if (!uid) {
        return rows;
    }
    // The labels are picked once, outside the loop, and shared by every row.
    const auto open =
        pickText(l, {"Open Discord", "Discord öffnen", "Ouvrir Discord", "Abrir Discord"});
    const auto relist =
        pickText(l, {"Re-list", "Wieder anbieten", "Remettre en ligne", "Volver a publicar"});
    const auto texts = channelTexts(l);
    const auto leave =
        pickText(l, {"Leave channel", "Kanal verlassen", "Quitter le salon", "Salir de la sala"});
    for (const auto& match : myMatches) {
        // A match without a voice channel gets no row.
        if (match.voiceChannelId.empty()) {
            continue;
        }
        ChannelRow row;
        row.matchId = match.id;
        row.voiceChannelId = match.voiceChannelId;
        row.poster = match.posterUid == *uid;
        row.occupancy = occupancyText(l, match);
        // A session whose beacon was closed recruits nobody: the crew that
        // stays meets in its channel, and the poster may re-list it.
        row.inSession = match.isInSession() || match.listingStatus == "closed";
        row.status =
            row.inSession
                ? pickText(l, {"In session", "In Sitzung", "En session", "En sesión"})
                : pickText(l, {"Recruiting", "Rekrutierung", "Recrutement", "Reclutamiento"});
        // Every row starts with Open Discord, which carries the channel id. The other buttons
        // carry a match id, except Re-list, which carries the listing id.
        row.buttons.push_back({ChannelAction::openDiscord, open, match.voiceChannelId});
        // A member who did not post the beacon gets only Leave.
        if (!row.poster) {
            row.buttons.push_back({ChannelAction::leave, leave, match.id});
        } else {
            // Poster cases: in session with a free seat gives Re-list and Close; recruiting with a
            // free seat gives only Close; no free seat, in either state, gives Free absent seats
            // and Close.
            const bool freeSeat = match.hasFreeSeat();
            if (row.inSession && freeSeat) {
                row.buttons.push_back({ChannelAction::relist, relist, match.listingId});
            } else if (!freeSeat) {
                row.buttons.push_back(
                    {ChannelAction::freeAbsentSeats, texts.freeSeatsConfirm, match.id});
            }
            row.buttons.push_back({ChannelAction::closeSession, texts.closeConfirm, match.id});
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

ChannelTexts channelTexts(const app::L& l) {
    // ChannelTexts is filled by position, so these entries must stay in the order of its fields.
    // Only the header is upper-cased.
    return ChannelTexts{
        upperText(pickText(l, {"My channels", "Meine Kanäle", "Mes salons", "Mis salas"})),
        pickText(l, {"Channel ready", "Kanal bereit", "Salon prêt", "Sala lista"}),
        pickText(l, {"Free absent seats?", "Plätze abwesender Mitglieder freigeben?",
                     "Libérer les places des absents ?", "¿Liberar los puestos de los ausentes?"}),
        pickText(l, {"Members not in the voice channel will be removed from the session.",
                     "Mitglieder, die nicht im Sprachkanal sind, werden aus der Sitzung entfernt.",
                     "Les membres absents du salon vocal seront retirés de la session.",
                     "Los miembros que no estén en el canal de voz saldrán de la sesión."}),
        pickText(l, {"Free absent members' seats", "Plätze abwesender Mitglieder freigeben",
                     "Libérer les places des absents", "Liberar las plazas de los ausentes"}),
        pickText(l, {"Close the session?", "Sitzung beenden?", "Fermer la session ?",
                     "¿Cerrar la sesión?"}),
        pickText(l,
                 {"The voice channel will be deleted and members removed. This cannot be undone.",
                  "Der Sprachkanal wird gelöscht und die Mitglieder werden entfernt. Das kann "
                  "nicht rückgängig gemacht werden.",
                  "Le salon vocal sera supprimé et les membres en seront retirés. Action "
                  "définitive.",
                  "El canal de voz se eliminará y los miembros serán expulsados. Esta acción no "
                  "se puede deshacer."}),
        pickText(l, {"Close session", "Sitzung beenden", "Fermer la session", "Cerrar la sesión"}),
        pickText(l, {"Cancel", "Abbrechen", "Annuler", "Cancelar"}),
        pickText(l, {"Could not open Discord. Join the channel manually.",
                     "Discord konnte nicht geöffnet werden. Tritt dem Kanal manuell bei.",
                     "Impossible d'ouvrir Discord. Rejoins le salon manuellement.",
                     "No se pudo abrir Discord. Únete a la sala manualmente."}),
        pickText(l, {"Could not re-list the session. Try again.",
                     "Sitzung konnte nicht erneut angeboten werden. Versuche es erneut.",
                     "Impossible de remettre le salon en ligne. Réessaie.",
                     "No se pudo volver a publicar la sala. Inténtalo de nuevo."}),
        pickText(l, {"Could not free the absent seats. Try again.",
                     "Plätze der Abwesenden konnten nicht freigegeben werden. Versuche es erneut.",
                     "Impossible de libérer les places des absents. Réessaie.",
                     "No se pudieron liberar las plazas de los ausentes. Inténtalo de nuevo."}),
        pickText(l, {"Could not close the beacon. Try again.",
                     "Signal konnte nicht geschlossen werden. Versuch es erneut.",
                     "Impossible de fermer la balise. Réessaie.",
                     "No se pudo cerrar la baliza. Inténtalo de nuevo."}),
        pickText(l, {"Could not leave the channel. Try again.",
                     "Kanal konnte nicht verlassen werden. Versuche es erneut.",
                     "Impossible de quitter le salon. Réessaie.",
                     "No se pudo salir de la sala. Inténtalo de nuevo."}),
    };
}

std::string discordClientChannelUrl(const VoiceChannelSettings& settings,
                                    const std::string& channelId) {
    return "discord://-/channels/" + settings.discordServerId + "/" + channelId;
}

std::string discordWebChannelUrl(const VoiceChannelSettings& settings,
                                 const std::string& channelId) {
    // The host comes from the settings. It uses the same server and channel path as the client
    // address.
    return "https://" + settings.discordWebHost + "/channels/" + settings.discordServerId + "/" +
           channelId;
}

// Settings and channelId are copied into the coroutine frame, so they stay valid across the
// awaits. The opener is held by reference and must outlive the coroutine.
engine::Future<bool> openVoiceChannel(UrlOpener& opener, VoiceChannelSettings settings,
                                      std::string channelId) {
    std::optional<bool> client;
    try {
        const auto url = discordClientChannelUrl(settings, channelId);
        auto opening = opener.open(url);
        const bool answer = co_await opening;
        client = answer;
    } catch (...) {
        // An error ends it: the web address is not tried.
    }
    // There are three outcomes. An exception gives false without trying the web. An answer of true
    // gives true. An answer of false goes on to the web address.
    if (!client) {
        co_return false;
    }
    if (*client) {
        co_return true;
    }
    bool web = false;
    try {
        const auto url = discordWebChannelUrl(settings, channelId);
        auto opening = opener.open(url);
        const bool answer = co_await opening;
        web = answer;
    } catch (...) {
        // A web failure counts the same as a refusal: the result is false.
        web = false;
    }
    co_return web;
}

}  // namespace veltrakin::matchmaking
