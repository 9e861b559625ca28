/*
 * Drives the window-level identity views: the auth gate choosing among splash, sign-in and child
 * content, the login screen, and the app bar's header actions. Each model binds to IdentityViews
 * and recomputes when the matchmaking state notifies. The gate owns one ShownScope per showing of
 * sign-in, and the login screen's context lives within it. Once that scope ends, the screen's late
 * results change nothing.
 */
#include "app/matchmaking/ui/identity_view_models.h"

#include "app/matchmaking/ui/account_sheet.h"
#include "app/matchmaking/ui/header_actions_rules.h"
#include "app/matchmaking/ui/identity_views.h"
#include "app/matchmaking/ui/match_requests_sheet.h"

namespace veltrakin::matchmaking {

AuthGateModel::AuthGateModel(QObject* parent) : WindowViewModel(parent) {}
AuthGateModel::~AuthGateModel() = default;

void AuthGateModel::bind(IdentityViews& views) {
    state_.follow(views.state(), [this] { update(); });
    update();
}

void AuthGateModel::update() {
    const MatchmakingState& state = views()->state();
    // The choice depends only on whether auth has resolved and whether a user is set.
    const GateChoice next = gateChoice(state.authResolved(), state.user().get());
    // An unchanged choice returns early, so repeated notices keep the same sign-in scope rather
    // than ending it.
    if (next == choice_) {
        return;
    }
    // The sign-in screen leaves: its late results change nothing.
    if (choice_ == GateChoice::signIn && signIn_) {
        signIn_->end();
    }
    // Entering sign-in always follows another choice, so any earlier scope was already ended when
    // sign-in was left. A fresh scope replaces it.
    if (next == GateChoice::signIn) {
        signIn_ = std::make_unique<ShownScope>();
    }
    choice_ = next;
    emit choiceChanged();
}

QString AuthGateModel::choice() const {
    switch (choice_) {
        case GateChoice::splash:
            return QStringLiteral("splash");
        case GateChoice::signIn:
            return QStringLiteral("signIn");
        case GateChoice::child:
            break;
    }
    // Any value outside the two named cases maps to child.
    return QStringLiteral("child");
}

ViewContext AuthGateModel::signInContext() const {
    if (!signIn_) {
        // Never shown.
        ShownScope gone;
        gone.end();
        return views()->context().within(gone);
    }
    return views()->context().within(*signIn_);
}

LoginScreenModel::LoginScreenModel(QObject* parent) : WindowViewModel(parent) {}
LoginScreenModel::~LoginScreenModel() = default;

void LoginScreenModel::bind(IdentityViews& views) {
    // Inside the gate the screen uses the gate's sign-in context. Shown alone, it uses the context
    // of its own page entry.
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

HeaderActionsModel::HeaderActionsModel(QObject* parent) : WindowViewModel(parent) {}
HeaderActionsModel::~HeaderActionsModel() = default;

void HeaderActionsModel::bind(IdentityViews& views) {
    state_.follow(views.state(), [this] { emit changed(); });
    followLanguage(&HeaderActionsModel::changed);
    emit changed();
}

bool HeaderActionsModel::signedIn() const {
    return views() && views()->state().user() != nullptr;
}

QString HeaderActionsModel::badgeText() const {
    // Counts only pending requests addressed to the player; none, or no views, gives an empty
    // string.
    return views() ? qtext(matchmaking::badgeText(pendingCount(views()->state().requestsForMe())))
                   : "";
}

QString HeaderActionsModel::initial() const {
    // With no user the initial comes from an empty name, which gives "?".
    const AuthUserPtr user = views() ? views()->state().user() : nullptr;
    return qtext(avatarInitial(user ? user->discordUsername : ""));
}

QString HeaderActionsModel::accountLabel() const {
    const AuthUserPtr user = views() ? views()->state().user() : nullptr;
    return views() ? qtext(accountButtonLabel(views()->context().language(),
                                              user ? user->discordUsername : ""))
                   : "";
}

QString HeaderActionsModel::requestsTooltip() const {
    return views() ? qtext(headerTexts(views()->context().language()).requests) : "";
}

QString HeaderActionsModel::userName() const {
    const AuthUserPtr user = views() ? views()->state().user() : nullptr;
    return user ? qtext(user->discordUsername) : QString();
}

void HeaderActionsModel::openRequests() {
    // Only a signed-in user can open the requests sheet. The returned future is ignored, so the
    // tap does not wait for the sheet.
    if (views() && views()->state().user()) {
        showMatchRequestsSheet(views()->context(), views()->state()).ignore();
    }
}

void HeaderActionsModel::openAccount() {
    if (views()) {
        // Unlike requests, the account sheet opens without a signed-in check.
        showAccountSheet(views()->context(), views()->state()).ignore();
    }
}

}  // namespace veltrakin::matchmaking
