/*
 * Backs an information dialog with a title, a text and Continue. bind stores the entry's context
 * and arguments, the getters word them, and close answers yes. If the entry has no arguments, the
 * defaults of EmailInfoArguments stay and are shown.
 */
#include "app/matchmaking/ui/views/email_info_dialog_model.h"

#include "app/matchmaking/ui/login_screen.h"

namespace veltrakin::matchmaking {

EmailInfoDialogModel::EmailInfoDialogModel(QObject* parent)
    : LayerViewModel(ViewHolder::dialog, parent) {}
EmailInfoDialogModel::~EmailInfoDialogModel() = default;

void EmailInfoDialogModel::bind(IdentityViews&) {
    context_ = entryContext();
    if (auto arguments = entryArguments<EmailInfoArguments>()) {
        arguments_ = std::move(*arguments);
    }
    emit changed();
}

QString EmailInfoDialogModel::title() const {
    return qtext(arguments_.title);
}
QString EmailInfoDialogModel::text() const {
    return qtext(arguments_.text);
}
QString EmailInfoDialogModel::continueLabel() const {
    return qtext(arguments_.continueLabel);
}

// Before bind there is no context, so nothing closes.
void EmailInfoDialogModel::close() {
    if (context_) {
        context_->closeOwnDialog(DialogAnswer::yes);
    }
}

}  // namespace veltrakin::matchmaking
