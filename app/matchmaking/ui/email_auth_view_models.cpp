#include "app/matchmaking/ui/email_auth_view_models.h"
#include "app/matchmaking/ui/view_model_support.h"

#include <QQmlEngine>

#include "app/l10n/locale_scope.h"
#include "app/matchmaking/ui/identity_views.h"
#include "app/matchmaking/ui/login_screen.h"

namespace veltrakin::matchmaking {

namespace {

std::string utf8(const QString& text) {
    return text.toStdString();
}

}  // namespace

EmailAuthScreenModel::EmailAuthScreenModel(QObject* parent) : QObject(parent) {}
EmailAuthScreenModel::~EmailAuthScreenModel() = default;

void EmailAuthScreenModel::componentComplete() {
    IdentityViews* views = IdentityViews::of(this);
    if (!views) {
        return;
    }
    const auto id = static_cast<LayerId>(layerId_);
    const auto arguments = views->arguments<SignInPageArguments>(ViewHolder::page, id);
    AuthService& auth = arguments && arguments->auth ? *arguments->auth : views->state().auth();
    state_ = EmailAuthScreenState::create(views->context().forEntry(ViewHolder::page, id), auth);
    following_.follow(*state_, [this] { emit changed(); });
    followLanguageOf(this, &EmailAuthScreenModel::textsChanged);
    followLanguageOf(this, &EmailAuthScreenModel::changed);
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
QString EmailAuthScreenModel::submitLabel() const {
    return state_ ? qtext(matchmaking::submitLabel(state_->texts(), state_->form().mode()))
                  : QString();
}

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
void EmailAuthScreenModel::toggleObscure() {
    if (state_) {
        state_->toggleObscure();
    }
}
void EmailAuthScreenModel::switchMode(int mode) {
    if (state_) {
        state_->switchMode(mode == 1 ? EmailAuthMode::signUp : EmailAuthMode::signIn);
    }
}
void EmailAuthScreenModel::submit() {
    if (state_) {
        state_->submit();
    }
}
void EmailAuthScreenModel::forgotPassword() {
    if (state_) {
        state_->forgotPassword();
    }
}
void EmailAuthScreenModel::showBannerDetail() {
    if (state_) {
        state_->showBannerDetail();
    }
}

EmailInfoDialogModel::EmailInfoDialogModel(QObject* parent) : QObject(parent) {}
EmailInfoDialogModel::~EmailInfoDialogModel() = default;

void EmailInfoDialogModel::componentComplete() {
    IdentityViews* views = IdentityViews::of(this);
    if (!views) {
        return;
    }
    const auto id = static_cast<LayerId>(layerId_);
    context_ = views->context().forEntry(ViewHolder::dialog, id);
    if (auto arguments = views->arguments<EmailInfoArguments>(ViewHolder::dialog, id)) {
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

void EmailInfoDialogModel::close() {
    if (context_) {
        context_->closeOwnDialog(DialogAnswer::yes);
    }
}

ResetDialogModel::ResetDialogModel(QObject* parent) : QObject(parent) {}
ResetDialogModel::~ResetDialogModel() = default;

void ResetDialogModel::componentComplete() {
    IdentityViews* views = IdentityViews::of(this);
    if (!views) {
        return;
    }
    const auto id = static_cast<LayerId>(layerId_);
    const auto arguments = views->arguments<ResetDialogArguments>(ViewHolder::dialog, id);
    context_ = views->context().forEntry(ViewHolder::dialog, id);
    AuthService& auth = arguments && arguments->auth ? *arguments->auth : views->state().auth();
    state_ = ResetDialogState::create(*context_, auth, arguments ? arguments->initialEmail : "");
    following_.follow(*state_, [this] { emit changed(); });
    followLanguageOf(this, &ResetDialogModel::textsChanged);
    emit changed();
    emit textsChanged();
}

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
QString ResetDialogModel::error() const {
    return state_ && state_->form().error() ? qtext(*state_->form().error()) : QString();
}

void ResetDialogModel::setEmail(const QString& text) {
    if (state_) {
        state_->setEmail(utf8(text));
    }
}
void ResetDialogModel::send() {
    if (state_) {
        state_->send();
    }
}
void ResetDialogModel::cancel() {
    if (state_) {
        state_->cancel();
    }
}

}  // namespace veltrakin::matchmaking
