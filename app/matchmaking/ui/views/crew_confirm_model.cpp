/*
 * Backs a yes-or-no confirmation dialog. bind copies the dialog entry's arguments and view context
 * once. The four text getters word those arguments, and answer closes the dialog through the
 * stored context. Before bind, every getter returns an empty string and answer does nothing.
 */
#include "app/matchmaking/ui/views/crew_confirm_model.h"

#include <QQmlEngine>

#include "app/matchmaking/domain/activity_taxonomy.h"
#include "app/matchmaking/ui/beacon_values.h"
#include "app/matchmaking/ui/board/beacon_rules.h"
#include "app/matchmaking/ui/board/board_rules.h"
#include "app/ui/theme_object.h"

namespace veltrakin::matchmaking {

CrewConfirmModel::CrewConfirmModel(QObject* parent) : LayerViewModel(ViewHolder::dialog, parent) {}
CrewConfirmModel::~CrewConfirmModel() = default;

// changed is emitted only after both members are set, so QML rereads all four texts from the new
// arguments.
void CrewConfirmModel::bind(IdentityViews&) {
    arguments_ = entryArguments<ConfirmDialogArguments>();
    context_ = entryContext();
    emit changed();
}

QString CrewConfirmModel::title() const {
    return arguments_ ? qtext(arguments_->title) : QString();
}
QString CrewConfirmModel::text() const {
    return arguments_ ? qtext(arguments_->text) : QString();
}
QString CrewConfirmModel::cancel() const {
    return arguments_ ? qtext(arguments_->cancel) : QString();
}
QString CrewConfirmModel::confirm() const {
    return arguments_ ? qtext(arguments_->confirm) : QString();
}

// With no context from bind the call is ignored; true closes with DialogAnswer::yes, false with
// no.
void CrewConfirmModel::answer(bool yes) {
    if (context_) {
        context_->closeOwnDialog(yes ? DialogAnswer::yes : DialogAnswer::no);
    }
}

}  // namespace veltrakin::matchmaking
