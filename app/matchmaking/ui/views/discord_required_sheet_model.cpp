/*
 * Backs the sheet that asks for a Discord link. bind builds a DiscordRequiredSheetState for this
 * entry and relays that state's changes and the language's changes as changed. The getters then
 * read the state's texts and view. Until bind has created the state, texts and errorText are empty
 * and the three flags are false; link and cancel are forwarded to the state.
 */
#include "app/matchmaking/ui/views/discord_required_sheet_model.h"

#include "app/ads/consent_manager.h"
#include "app/matchmaking/ui/header_actions_rules.h"
#include "app/matchmaking/ui/identity_views.h"
#include "app/matchmaking/ui/legal_links.h"
#include "app/matchmaking/ui/mine_row_rules.h"
#include "veltrakin/engine/async/scheduler.h"

namespace veltrakin::matchmaking {

DiscordRequiredSheetModel::DiscordRequiredSheetModel(QObject* parent)
    : LayerViewModel(ViewHolder::sheet, parent) {}
DiscordRequiredSheetModel::~DiscordRequiredSheetModel() = default;

void DiscordRequiredSheetModel::bind(IdentityViews& views) {
    const auto args = entryArguments<DiscordRequiredArguments>();
    // The auth service in the entry's arguments wins when the arguments exist and hold a non-null
    // pointer. Otherwise the window state's own auth is used.
    AuthService& auth = args && args->auth ? *args->auth : views.state().auth();
    state_ = DiscordRequiredSheetState::create(entryContext(), auth);
    following_.follow(*state_, [this] { emit changed(); });
    followLanguage(&DiscordRequiredSheetModel::changed);
    emit changed();
}

QVariantMap DiscordRequiredSheetModel::texts() const {
    if (!state_) {
        return {};
    }
    const DiscordSheetTexts t = state_->texts();
    return {{"title", qtext(t.title)},
            {"explanation", qtext(t.explanation)},
            {"consent", qtext(t.consent)},
            {"waiting", qtext(t.waiting)},
            {"cancel", qtext(t.cancel)}};
}

QString DiscordRequiredSheetModel::linkLabel() const {
    return state_ ? qtext(state_->view().linkLabel) : QString();
}
bool DiscordRequiredSheetModel::linkEnabled() const {
    return state_ && state_->view().linkEnabled;
}
bool DiscordRequiredSheetModel::waitingShown() const {
    return state_ && state_->view().waitingShown;
}
QString DiscordRequiredSheetModel::errorText() const {
    if (!state_) {
        return {};
    }
    // errorText is optional in the view; an unset value becomes "", which QML reads as no failure
    // shown.
    const auto text = state_->view().errorText;
    return text ? qtext(*text) : QString();
}

}  // namespace veltrakin::matchmaking
