/*
 * Backs the join sheet. bind builds a JoinSheetState from the entry's arguments, follows it so
 * that each state change emits changed, and then starts the join. Each property getter reads a
 * fresh snapshot through view() and converts one field of it for QML. Before bind, or when the
 * arguments carry no state, state_ stays null, every getter returns an empty string or false, and
 * retry does nothing.
 */
#include "app/matchmaking/ui/views/join_sheet_model.h"

#include <QQmlEngine>

#include "app/matchmaking/domain/activity_taxonomy.h"
#include "app/matchmaking/ui/beacon_values.h"
#include "app/matchmaking/ui/board/beacon_rules.h"
#include "app/matchmaking/ui/board/board_rules.h"
#include "app/ui/theme_object.h"

namespace veltrakin::matchmaking {

JoinSheetModel::JoinSheetModel(QObject* parent) : LayerViewModel(ViewHolder::sheet, parent) {}
JoinSheetModel::~JoinSheetModel() = default;

void JoinSheetModel::bind(IdentityViews& views) {
    const auto arguments = entryArguments<JoinSheetArguments>();
    // Without arguments or a state there is nothing to join, so the model stays empty and neither
    // the follow nor the language hook is set up.
    if (!arguments || !arguments->state) {
        return;
    }
    state_ =
        JoinSheetState::create(entryContext(), *arguments->state, arguments->listingId,
                               arguments->urgent, views.urlOpener(), views.voiceChannelSettings());
    // The follow is set up before start, so any change that start itself reports already emits
    // changed.
    following_.follow(*state_, [this] { emit changed(); });
    followLanguage(&JoinSheetModel::changed);
    // The join starts as the sheet is first shown.
    state_->start();
}

// Every getter calls this, so the view is rebuilt on each property read. It is nullopt until bind
// has built state_.
std::optional<JoinSheetView> JoinSheetModel::view() const {
    if (!state_) {
        return std::nullopt;
    }
    return state_->view();
}

QString JoinSheetModel::title() const {
    const auto v = view();
    return v ? qtext(v->title) : QString();
}

QString JoinSheetModel::display() const {
    const auto v = view();
    if (!v) {
        return {};
    }
    // The cases map to the names QML compares against. full breaks out to the final return, so an
    // enum value outside the listed cases also reads as "full".
    switch (v->display) {
        case JoinDisplay::connecting:
            return QStringLiteral("connecting");
        case JoinDisplay::failure:
            return QStringLiteral("failure");
        case JoinDisplay::channelReady:
            return QStringLiteral("channelReady");
        case JoinDisplay::requestSent:
            return QStringLiteral("requestSent");
        case JoinDisplay::full:
            break;
    }
    return QStringLiteral("full");
}

QString JoinSheetModel::heading() const {
    const auto v = view();
    return v ? qtext(v->heading) : QString();
}
QString JoinSheetModel::message() const {
    const auto v = view();
    return v ? qtext(v->message) : QString();
}
QString JoinSheetModel::button() const {
    const auto v = view();
    return v ? qtext(v->button) : QString();
}
bool JoinSheetModel::buttonEnabled() const {
    const auto v = view();
    return v && v->buttonEnabled;
}

void JoinSheetModel::retry() {
    // Only a failed join can be retried. In any other state, or before bind, the tap is ignored.
    if (state_ && state_->failed()) {
        state_->retry();
    }
}

}  // namespace veltrakin::matchmaking
