/*
 * Chooses what the authentication gate shows from the state's auth resolution and user. It
 * re-evaluates on each state change and emits choiceChanged only when the choice differs. While
 * sign-in is chosen, the gate owns a ShownScope that signInContext hands to that screen.
 */
#include "app/matchmaking/ui/views/auth_gate_model.h"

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
    const GateChoice next = gateChoice(state.authResolved(), state.user().get());
    if (next == choice_) {
        return;
    }
    // The sign-in screen leaves: its late results change nothing.
    if (choice_ == GateChoice::signIn && signIn_) {
        signIn_->end();
    }
    // Each entry to sign-in makes a new scope. Leaving ends it but keeps it, so signInContext then
    // gives an ended context.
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
    // The child case falls through to here.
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

}  // namespace veltrakin::matchmaking
