/*
 * Adapts the e-mail screen state, the information dialog and the reset dialog to QML properties.
 * Each bind takes the entry's arguments and context. The screen and reset models then follow their
 * state, re-emitting changed on each notify and textsChanged on language changes. Before bind,
 * every getter returns an empty or default value. Setters hand UTF-8 std::strings to the state.
 */
#include "app/matchmaking/ui/email_auth_view_models.h"

#include "app/matchmaking/ui/login_screen.h"

namespace veltrakin::matchmaking {

namespace {

// Qt's toStdString gives the UTF-8 encoding of the text.
std::string utf8(const QString& text) {
    return text.toStdString();
}

}  // namespace

EmailAuthScreenModel::EmailAuthScreenModel(QObject* parent)
    : LayerViewModel(ViewHolder::page, parent) {}
EmailAuthScreenModel::~EmailAuthScreenModel() = default;

// Uses the AuthService carried in SignInPageArguments when it is non-null, otherwise the app-wide
// one from views.state(). The screen starts in create's default sign-in mode.
void EmailAuthScreenModel::bind(IdentityViews& views) {
    const auto arguments = entryArguments<SignInPageArguments>();
    AuthService& auth = arguments && arguments->auth ? *arguments->auth : views.state().auth();
    state_ = EmailAuthScreenState::create(entryContext(), auth);
    following_.follow(*state_, [this] { emit changed(); });
    // Both signals follow the language. The submit label and the error and banner messages behind
    // changed are worded at read time too.
    followLanguage(&EmailAuthScreenModel::textsChanged);
    followLanguage(&EmailAuthScreenModel::changed);
    emit changed();
    emit textsChanged();
}

QVariantMap EmailAuthScreenModel::texts() const {
    if (!state_) {
        return {};
    }
    const EmailAuthTexts t = state_->texts();
    return {{"title", qtext(t.title)},
            {"signInSegment", qtext(t.signInSegment)},
            {"signUpSegment", qtext(t.signUpSegment)},
            {"emailLabel", qtext(t.emailLabel)},
            {"passwordLabel", qtext(t.passwordLabel)},
            {"passwordHint", qtext(t.passwordHint)},
            {"confirmLabel", qtext(t.confirmLabel)},
            {"showPassword", qtext(t.showPassword)},
            {"hidePassword", qtext(t.hidePassword)},
            {"forgot", qtext(t.forgot)},
            {"bannerDetail", qtext(t.bannerDetail)}};
}

bool EmailAuthScreenModel::signUp() const {
    return state_ && state_->form().isSignUp();
}
// Without state the password reads as obscured, so a field shown before bind never displays its
// text.
bool EmailAuthScreenModel::obscure() const {
    return !state_ || state_->form().obscure();
}
bool EmailAuthScreenModel::busy() const {
    return state_ && state_->form().busy();
}
QString EmailAuthScreenModel::email() const {
    return state_ ? qtext(state_->form().email()) : QString();
}
QString EmailAuthScreenModel::password() const {
    return state_ ? qtext(state_->form().password()) : QString();
}
QString EmailAuthScreenModel::confirm() const {
    return state_ ? qtext(state_->form().confirm()) : QString();
}
// The form keeps only a code; it is worded here on each read, so a language change rewords a shown
// error without touching the form.
QString EmailAuthScreenModel::emailError() const {
    return state_ ? qtext(state_->message(state_->form().messages().emailError)) : QString();
}
QString EmailAuthScreenModel::passwordError() const {
    return state_ ? qtext(state_->message(state_->form().messages().passwordError)) : QString();
}
QString EmailAuthScreenModel::confirmError() const {
    return state_ ? qtext(state_->message(state_->form().messages().confirmError)) : QString();
}
QString EmailAuthScreenModel::banner() const {
    return state_ ? qtext(state_->message(state_->form().messages().bannerCode)) : QString();
}
bool EmailAuthScreenModel::bannerHasDetail() const {
    return state_ && state_->form().messages().bannerDetail.has_value();
}
QString EmailAuthScreenModel::submitLabel() const {
    return state_ ? qtext(matchmaking::submitLabel(state_->texts(), state_->form().mode()))
                  : QString();
}

// The state is called only when the text differs from the form's value. A binding that echoes back
// what email() just returned therefore causes no extra update.
void EmailAuthScreenModel::setEmail(const QString& text) {
    if (state_ && utf8(text) != state_->form().email()) {
        state_->setEmail(utf8(text));
    }
}
void EmailAuthScreenModel::setPassword(const QString& text) {
    if (state_ && utf8(text) != state_->form().password()) {
        state_->setPassword(utf8(text));
    }
}
void EmailAuthScreenModel::setConfirm(const QString& text) {
    if (state_ && utf8(text) != state_->form().confirm()) {
        state_->setConfirm(utf8(text));
    }
}
// The segmented control's index. 1 selects sign-up; any other value, 0 or out of range alike,
// selects sign-in.
void EmailAuthScreenModel::switchMode(int mode) {
    if (state_) {
        state_->switchMode(mode == 1 ? EmailAuthMode::signUp : EmailAuthMode::signIn);
    }
}

EmailInfoDialogModel::EmailInfoDialogModel(QObject* parent)
    : LayerViewModel(ViewHolder::dialog, parent) {}
EmailInfoDialogModel::~EmailInfoDialogModel() = default;

void EmailInfoDialogModel::bind(IdentityViews&) {
    context_ = entryContext();
    // Without arguments the fields keep their empty defaults and the dialog shows blank texts.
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

// Answers yes. Before bind, with no context, the tap does nothing.
void EmailInfoDialogModel::close() {
    if (context_) {
        context_->closeOwnDialog(DialogAnswer::yes);
    }
}

ResetDialogModel::ResetDialogModel(QObject* parent) : LayerViewModel(ViewHolder::dialog, parent) {}
ResetDialogModel::~ResetDialogModel() = default;

// context_ is set first because the state is built from *context_. Auth is chosen as on the
// screen, and the address starts as initialEmail, or empty without arguments.
void ResetDialogModel::bind(IdentityViews& views) {
    const auto arguments = entryArguments<ResetDialogArguments>();
    context_ = entryContext();
    AuthService& auth = arguments && arguments->auth ? *arguments->auth : views.state().auth();
    state_ = ResetDialogState::create(*context_, auth, arguments ? arguments->initialEmail : "");
    following_.follow(*state_, [this] { emit changed(); });
    // Only textsChanged follows the language, since the address, sending flag and error come from
    // the form.
    followLanguage(&ResetDialogModel::textsChanged);
    emit changed();
    emit textsChanged();
}

// Words come from the context's language, not from the state.
QVariantMap ResetDialogModel::texts() const {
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
// The form's error string goes straight to qtext, with no message lookup as on the screen. No
// error gives an empty string.
QString ResetDialogModel::error() const {
    return state_ && state_->form().error() ? qtext(*state_->form().error()) : QString();
}

// Unlike the screen's setters, there is no comparison with the current address before forwarding.
void ResetDialogModel::setEmail(const QString& text) {
    forwardTo(state_, &ResetDialogState::setEmail, utf8(text));
}

}  // namespace veltrakin::matchmaking
