/*
 * Binds the password-reset dialog's view model to a ResetDialogState once the window hands it its
 * views. After that it reads the form's email, sending flag and error for QML, and forwards edits
 * and actions to that state. Every getter first checks context_ or state_, so before bind they all
 * give empty values. After bind, state changes arrive as changed and language switches as
 * textsChanged.
 */
#include "app/matchmaking/ui/views/reset_dialog_model.h"

#include "app/matchmaking/ui/login_screen.h"

namespace veltrakin::matchmaking {

namespace {

// QString::toStdString yields UTF-8, the encoding the state's email field receives.
std::string utf8(const QString& text) {
    return text.toStdString();
}

}  // namespace

ResetDialogModel::ResetDialogModel(QObject* parent) : LayerViewModel(ViewHolder::dialog, parent) {}
ResetDialogModel::~ResetDialogModel() = default;

void ResetDialogModel::bind(IdentityViews& views) {
    const auto arguments = entryArguments<ResetDialogArguments>();
    context_ = entryContext();
    // An auth service passed in the entry's arguments wins; without arguments, or when theirs is
    // null, the views' shared state supplies it.
    AuthService& auth = arguments && arguments->auth ? *arguments->auth : views.state().auth();
    state_ = ResetDialogState::create(*context_, auth, arguments ? arguments->initialEmail : "");
    following_.follow(*state_, [this] { emit changed(); });
    followLanguage(&ResetDialogModel::textsChanged);
    // Both signals fire once here so QML rereads every property now that context_ and state_
    // exist.
    emit changed();
    emit textsChanged();
}

QVariantMap ResetDialogModel::texts() const {
    // Before bind there is no context, so QML gets an empty map.
    if (!context_) {
        return {};
    }
    const EmailAuthTexts t = emailAuthTexts(context_->language());
    return {{"title", qtext(t.resetTitle)},
            {"text", qtext(t.resetText)},
            {"emailLabel", qtext(t.emailLabel)},
            {"cancel", qtext(t.resetCancel)},
            {"send", qtext(t.resetSend)}};
}

QString ResetDialogModel::email() const {
    return state_ ? qtext(state_->form().email()) : QString();
}
bool ResetDialogModel::sending() const {
    return state_ && state_->form().sending();
}
QString ResetDialogModel::error() const {
    return state_ && state_->form().error() ? qtext(*state_->form().error()) : QString();
}

void ResetDialogModel::setEmail(const QString& text) {
    forwardTo(state_, &ResetDialogState::setEmail, utf8(text));
}

}  // namespace veltrakin::matchmaking
