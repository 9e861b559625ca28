/*
 * Backs the header's buttons: the requests badge, the avatar initial, the account button and the
 * two sheets they open. bind follows the window state and the language, both emitting changed.
 * Each getter reads views() afresh. Before bind, the getters give an empty text or false, except
 * initial, which words the avatar initial of an empty name.
 */
#include "app/matchmaking/ui/views/header_actions_model.h"

#include "app/matchmaking/ui/account_sheet.h"
#include "app/matchmaking/ui/header_actions_rules.h"
#include "app/matchmaking/ui/identity_views.h"
#include "app/matchmaking/ui/match_requests_sheet.h"

namespace veltrakin::matchmaking {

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
    // The badge words the number of pending requests among those addressed to the signed-in user.
    return views() ? qtext(matchmaking::badgeText(pendingCount(views()->state().requestsForMe())))
                   : "";
}

QString HeaderActionsModel::initial() const {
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
    if (views() && views()->state().user()) {
        // The requests sheet opens only for a signed-in user; the returned result is discarded
        // with ignore.
        showMatchRequestsSheet(views()->context(), views()->state()).ignore();
    }
}

void HeaderActionsModel::openAccount() {
    if (views()) {
        // The account sheet opens whether or not a user is signed in, as long as views() exists.
        showAccountSheet(views()->context(), views()->state()).ignore();
    }
}

}  // namespace veltrakin::matchmaking
