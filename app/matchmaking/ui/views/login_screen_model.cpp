/*
 * Backs the sign-in screen, either inside an auth gate or on a pushed page. bind picks the sign-in
 * context accordingly, builds a LoginScreenState on the window's auth, and relays its changes as
 * changed. The texts have their own signal, textsChanged, raised at bind and hooked to
 * followLanguage. This lets the control flags update without the text map being rebuilt. Every
 * getter reads false or empty until bind.
 */
#include "app/matchmaking/ui/views/login_screen_model.h"

#include "app/matchmaking/ui/account_sheet.h"
#include "app/matchmaking/ui/header_actions_rules.h"
#include "app/matchmaking/ui/identity_views.h"
#include "app/matchmaking/ui/match_requests_sheet.h"

namespace veltrakin::matchmaking {

LoginScreenModel::LoginScreenModel(QObject* parent) : WindowViewModel(parent) {}
LoginScreenModel::~LoginScreenModel() = default;

void LoginScreenModel::bind(IdentityViews& views) {
    // gate_ and pageId_ are QML properties read only here, so they count only if they are set
    // before bind. Without a gate, the context is the page entry whose id arrived from QML as a
    // double and is cast to LayerId.
    ViewContext context =
        gate_ ? gate_->signInContext()
              : views.context().forEntry(ViewHolder::page, static_cast<LayerId>(pageId_));
    state_ = LoginScreenState::create(std::move(context), views.state().auth());
    following_.follow(*state_, [this] { emit changed(); });
    followLanguage(&LoginScreenModel::textsChanged);
    emit changed();
    emit textsChanged();
}

QVariantMap LoginScreenModel::texts() const {
    if (!state_) {
        return {};
    }
    const LoginTexts t = state_->texts();
    return {{"title", qtext(t.title)},
            {"lead", qtext(t.lead)},
            {"google", qtext(t.google)},
            {"waiting", qtext(t.waiting)},
            {"waitingCancel", qtext(t.waitingCancel)},
            {"separator", qtext(t.separator)},
            {"email", qtext(t.email)},
            {"sameAccountNote", qtext(t.sameAccountNote)},
            {"freeNote", qtext(t.freeNote)}};
}

bool LoginScreenModel::googleEnabled() const {
    // Each flag reads a fresh controls() snapshot from the state.
    return state_ && state_->controls().googleEnabled;
}
bool LoginScreenModel::googleBusy() const {
    return state_ && state_->controls().googleBusy;
}
bool LoginScreenModel::emailEnabled() const {
    return state_ && state_->controls().emailEnabled;
}
bool LoginScreenModel::waitingShown() const {
    return state_ && state_->controls().waitingShown;
}

}  // namespace veltrakin::matchmaking
