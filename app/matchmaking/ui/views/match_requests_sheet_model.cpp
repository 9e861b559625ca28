/*
 * Backs the join-requests sheet. bind builds a MatchRequestsSheetState on the matchmaking state
 * passed in the entry's arguments, or on the window's own state when none was passed. Changes from
 * both emit changed. rows flattens the state's rows into maps for a QML list, and accept and
 * decline hand a request id back to the state as a std::string.
 */
#include "app/matchmaking/ui/views/match_requests_sheet_model.h"

#include "app/ads/consent_manager.h"
#include "app/matchmaking/ui/header_actions_rules.h"
#include "app/matchmaking/ui/identity_views.h"
#include "app/matchmaking/ui/legal_links.h"
#include "app/matchmaking/ui/mine_row_rules.h"
#include "veltrakin/engine/async/scheduler.h"

namespace veltrakin::matchmaking {

MatchRequestsSheetModel::MatchRequestsSheetModel(QObject* parent)
    : LayerViewModel(ViewHolder::sheet, parent) {}
MatchRequestsSheetModel::~MatchRequestsSheetModel() = default;

void MatchRequestsSheetModel::bind(IdentityViews& views) {
    const auto args = entryArguments<MatchRequestsArguments>();
    // A state in the arguments takes precedence; otherwise the sheet works on the window's state.
    MatchmakingState& state = args && args->state ? *args->state : views.state();
    state_ = MatchRequestsSheetState::create(entryContext(), state);
    sheet_.follow(*state_, [this] { emit changed(); });
    // The matchmaking state is followed as well as the sheet's own state, so a change in either
    // one emits changed.
    matchmaking_.follow(state, [this] { emit changed(); });
    followLanguage(&MatchRequestsSheetModel::changed);
    emit changed();
}

QVariantMap MatchRequestsSheetModel::texts() const {
    if (!state_) {
        return {};
    }
    const MatchRequestsTexts t = state_->texts();
    return {{"title", qtext(t.title)},
            {"empty", qtext(t.empty)},
            {"decline", qtext(t.decline)},
            {"accept", qtext(t.accept)}};
}

QVariantList MatchRequestsSheetModel::rows() const {
    QVariantList out;
    if (!state_) {
        return out;
    }
    // Each entry carries the request's id, which QML passes back to accept or decline.
    for (const auto& row : state_->rows()) {
        out.append(QVariantMap{
            {"id", qtext(row.request.id)}, {"label", qtext(row.label)}, {"busy", row.busy}});
    }
    return out;
}

void MatchRequestsSheetModel::accept(const QString& requestId) {
    // The QString id is converted to std::string before it reaches the state.
    forwardTo(state_, &MatchRequestsSheetState::accept, requestId.toStdString());
}
void MatchRequestsSheetModel::decline(const QString& requestId) {
    forwardTo(state_, &MatchRequestsSheetState::decline, requestId.toStdString());
}

}  // namespace veltrakin::matchmaking
