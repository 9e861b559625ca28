/*
 * Sends a player from a beacon toward its crew and drives the join sheet. joinRoute picks a branch
 * from the signed-in user, and startJoinFlow opens the login page, the Discord-required sheet or
 * the join sheet to match it. joinSheetView turns the sheet's busy and failed flags and its
 * optional result into texts, a display mode and a button. JoinSheetState holds those flags, runs
 * the join through MatchmakingState::joinMatch and opens a ready channel through openVoiceChannel.
 * Each coroutine holds a shared pointer to its state and checks that the view is still shown
 * before it updates anything.
 */
#include "app/matchmaking/ui/board/join_flow.h"

#include "app/l10n/texts.h"
#include "app/matchmaking/ui/board/board_rules.h"
#include "app/matchmaking/ui/discord_required_sheet.h"
#include "app/matchmaking/ui/login_screen.h"

namespace veltrakin::matchmaking {

using app::pickText;

// A null user means nobody is signed in. A signed-in user without a linked Discord account goes to
// linking, not to the sheet.
JoinRoute joinRoute(const AuthUser* user) {
    if (!user) {
        return JoinRoute::signIn;
    }
    return user->hasDiscord() ? JoinRoute::joinSheet : JoinRoute::linkDiscord;
}

engine::Future<void> startJoinFlow(const ViewContext& context, MatchmakingState& state,
                                   const Listing& listing) {
    switch (joinRoute(state.user().get())) {
        // The login and Discord branches return the future of what they opened, so this call never
        // goes on to the join sheet after them.
        case JoinRoute::signIn:
            return pushLoginScreen(context, state.auth());
        case JoinRoute::linkDiscord:
            return showDiscordRequiredSheet(context, state.auth());
        case JoinRoute::joinSheet:
            break;
    }
    // Only the join-sheet branch makes this check. If the calling view is gone, the call completes
    // at once and opens nothing.
    if (!context.stillShown()) {
        return engine::makeReadyFuture();
    }
    return showJoinSheet(context, state, listing);
}

engine::Future<void> showJoinSheet(const ViewContext& context, MatchmakingState& state,
                                   const Listing& listing) {
    // The sheet gets the state's address, so the state must outlive the sheet. isUrgent decides
    // whether the SOS title is used. The returned future is the sheet's closed future, so the
    // caller resumes when the sheet closes.
    return context
        .openSheet(kJoinSheet, JoinSheetArguments{listing.id, &state, isUrgent(listing.beaconType)})
        .closed;
}

std::string openDiscordFailedText(const app::L& l) {
    return pickText(l, {"Could not open Discord. Join the channel manually.",
                        "Discord konnte nicht geöffnet werden. Tritt dem Kanal manuell bei.",
                        "Impossible d'ouvrir Discord. Rejoins le salon manuellement.",
                        "No se pudo abrir Discord. Únete a la sala manualmente."});
}

// The branch order decides the display: busy comes first, then failed or a missing result, then
// the outcome. For example, busy false, failed false and no result gives the failure display with
// Retry.
JoinSheetView joinSheetView(const app::L& l, bool urgent, bool busy, bool failed,
                            const std::optional<JoinResult>& result) {
    JoinSheetView view;
    view.title = urgent ? pickText(l, {"Answer the SOS", "Auf SOS antworten", "Répondre au SOS",
                                       "Responder al SOS"})
                        : pickText(l, {"Join the channel", "Kanal beitreten", "Rejoindre le salon",
                                       "Unirse a la sala"});
    // The request-sent and full displays share this label.
    const auto close = pickText(l, {"Close", "Schließen", "Fermer", "Cerrar"});
    // While connecting, the button stays empty and buttonEnabled keeps its default of false.
    if (busy) {
        view.display = JoinDisplay::connecting;
        view.message = pickText(l, {"Connecting to the channel...", "Verbinde mit dem Kanal...",
                                    "Connexion au salon...", "Conectando a la sala..."});
    } else if (failed || !result) {
        view.display = JoinDisplay::failure;
        view.message = pickText(l, {"Could not join right now. Try again.",
                                    "Beitritt momentan nicht möglich. Versuche es erneut.",
                                    "Impossible de rejoindre pour le moment. Réessaie.",
                                    "No se puede unir ahora mismo. Inténtalo de nuevo."});
        view.button = pickText(l, {"Retry", "Erneut versuchen", "Réessayer", "Reintentar"});
        view.buttonEnabled = true;
    } else if (result->outcome == JoinOutcome::channelReady) {
        view.display = JoinDisplay::channelReady;
        view.heading = pickText(l, {"Your channel is ready", "Dein Kanal ist bereit",
                                    "Ton salon est prêt", "Tu sala está lista"});
        view.message = pickText(
            l, {"A private voice channel was just created. Open Discord to connect.",
                "Ein privater Sprachkanal wurde gerade erstellt. Öffne Discord, um beizutreten.",
                "Un salon vocal privé vient d'être créé. Ouvre Discord pour t'y connecter.",
                "Se acaba de crear una sala de voz privada. Abre Discord para conectarte."});
        view.button =
            pickText(l, {"Open Discord", "Discord öffnen", "Ouvrir Discord", "Abrir Discord"});
        // Open Discord is shown but disabled when the result has no channel id or an empty one.
        // openChannel checks the same condition.
        view.buttonEnabled = result->voiceChannelId.has_value() && !result->voiceChannelId->empty();
    } else if (result->outcome == JoinOutcome::requestSent) {
        view.display = JoinDisplay::requestSent;
        view.heading = pickText(
            l, {"Request sent", "Anfrage gesendet", "Demande envoyée", "Solicitud enviada"});
        view.message = pickText(
            l, {"The poster has to approve your request. You will be placed in the channel as "
                "soon as they accept.",
                "Der Ersteller muss deine Anfrage bestätigen. Sobald er annimmt, kommst du in den "
                "Kanal.",
                "Le posteur doit valider ta demande. Tu seras placé dans le salon dès qu'il "
                "accepte.",
                "El autor debe validar tu solicitud. Entrarás en la sala en cuanto acepte."});
        view.button = close;
        view.buttonEnabled = true;
    } else {
        // Any outcome other than channelReady and requestSent lands here.
        view.display = JoinDisplay::full;
        view.heading =
            pickText(l, {"Beacon full", "Signal voll", "Balise complète", "Baliza completa"});
        view.message =
            pickText(l, {"This beacon has reached its slots. Try another one.",
                         "Dieses Signal hat seine Plätze erreicht. Versuche ein anderes.",
                         "Cette balise a atteint son nombre de places. Tente une autre balise.",
                         "Esta baliza alcanzó sus plazas. Prueba con otra."});
        view.button = close;
        view.buttonEnabled = true;
    }
    return view;
}

std::shared_ptr<JoinSheetState> JoinSheetState::create(ViewContext context, MatchmakingState& state,
                                                       std::string listingId, bool urgent,
                                                       std::shared_ptr<UrlOpener> opener,
                                                       VoiceChannelSettings settings) {
    return std::shared_ptr<JoinSheetState>(
        new JoinSheetState(std::move(context), state, std::move(listingId), urgent,
                           std::move(opener), std::move(settings)));
}

// The flags are reset and listeners notified before the join, so a Retry from the failure display
// shows connecting first. The future is not kept. shared_from_this needs the shared ownership that
// create sets up, and it keeps the object alive until the join ends.
void JoinSheetState::start() {
    busy_ = true;
    failed_ = false;
    notifyListeners();
    join(shared_from_this());
}

engine::Future<void> JoinSheetState::join(std::shared_ptr<JoinSheetState> self) {
    std::optional<JoinResult> result;
    try {
        // Any exception from starting or awaiting the join leaves result empty.
        auto joining = self->state_.joinMatch(self->listingId_);
        result = co_await joining;
    } catch (...) {
        // Every failure ends in the failure display; the reason is not shown.
    }
    // If the sheet closed during the join, nothing is updated or notified. The self pointer still
    // keeps the object valid here.
    if (!self->context_.stillShown()) {
        co_return;
    }
    self->busy_ = false;
    // On a failure, an earlier result_ is kept. joinSheetView still shows the failure display
    // because failed is checked before the outcome.
    self->failed_ = !result.has_value();
    if (result) {
        self->result_ = std::move(result);
    }
    self->notifyListeners();
}

// This mirrors the buttonEnabled rule of the channelReady display, so a call in any other state
// does nothing.
void JoinSheetState::openChannel() {
    if (!result_ || result_->outcome != JoinOutcome::channelReady || !result_->voiceChannelId ||
        result_->voiceChannelId->empty()) {
        return;
    }
    open(shared_from_this(), *result_->voiceChannelId);
}

// channelId is a copy, so it stays valid across the await even if a retry replaces result_.
engine::Future<void> JoinSheetState::open(std::shared_ptr<JoinSheetState> self,
                                          std::string channelId) {
    auto opening = openVoiceChannel(*self->opener_, self->settings_, channelId);
    const bool opened = co_await opening;
    // The snack bar appears only when opening failed and the sheet is still shown. Its language is
    // the one active when the open finishes.
    if (self->context_.stillShown() && !opened) {
        self->context_.showSnackBar(openDiscordFailedText(self->context_.language()));
    }
}

}  // namespace veltrakin::matchmaking
