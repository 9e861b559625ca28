/*
 * Backs the e-mail sign-in and sign-up page. bind creates an EmailAuthScreenState for the page's
 * entry, and each getter reads that state's form, messages or texts. State changes emit changed,
 * and a language change emits both textsChanged and changed. The setters pass a field on only when
 * it differs. Every call does nothing before bind.
 */
#include "app/matchmaking/ui/views/email_auth_screen_model.h"

#include "app/matchmaking/ui/login_screen.h"

namespace veltrakin::matchmaking {

namespace {

// The form holds std::string fields; toStdString gives UTF-8, used both to compare and to store.
std::string utf8(const QString& text) {
    return text.toStdString();
}

}  // namespace

EmailAuthScreenModel::EmailAuthScreenModel(QObject* parent)
    : LayerViewModel(ViewHolder::page, parent) {}
EmailAuthScreenModel::~EmailAuthScreenModel() = default;

void EmailAuthScreenModel::bind(IdentityViews& views) {
    const auto arguments = entryArguments<SignInPageArguments>();
    AuthService& auth = arguments && arguments->auth ? *arguments->auth : views.state().auth();
    state_ = EmailAuthScreenState::create(entryContext(), auth);
    following_.follow(*state_, [this] { emit changed(); });
    // Both signals follow the language. texts notifies through textsChanged, but the error, banner
    // and submit-label texts are worded from codes and notify through changed.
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
// Before the state exists this returns true, so the password stays masked until the form says
// otherwise.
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
// The label is picked from the state's texts by the form's current mode, so switching modes
// changes it.
QString EmailAuthScreenModel::submitLabel() const {
    return state_ ? qtext(matchmaking::submitLabel(state_->texts(), state_->form().mode()))
                  : QString();
}

void EmailAuthScreenModel::setEmail(const QString& text) {
    // Only a value that differs from the form's is passed on. A text field echoing the bound email
    // back therefore does not call setEmail again with the same text.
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
void EmailAuthScreenModel::switchMode(int mode) {
    if (state_) {
        // Any value other than 1 selects sign-in, so 2 or -1 behave like 0.
        state_->switchMode(mode == 1 ? EmailAuthMode::signUp : EmailAuthMode::signIn);
    }
}

}  // namespace veltrakin::matchmaking
