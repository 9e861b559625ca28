/*
 * Adapts the account sheet's state for QML. bind builds an AccountSheetState and an ad-privacy row
 * state, then turns their changes and the language's into the changed signal. Each own beacon
 * shown gets a ShownScope keyed by listing id, whose token goes with a close request. An AgeClock
 * fed with the beacons' creation times emits detailsChanged, so only the age lines refresh on a
 * tick. Getters read the identity views' MatchmakingState directly and give empty values before
 * bind.
 */
#include "app/matchmaking/ui/views/account_sheet_model.h"

#include "app/ads/consent_manager.h"
#include "app/matchmaking/loop_now.h"
#include "app/matchmaking/ui/header_actions_rules.h"
#include "app/matchmaking/ui/identity_views.h"
#include "app/matchmaking/ui/legal_links.h"
#include "app/matchmaking/ui/mine_row_rules.h"
#include "veltrakin/engine/async/scheduler.h"

namespace veltrakin::matchmaking {

namespace {

// Stands in for a missing service: it refuses, as a failing one would.
class RefusingClipboard : public Clipboard {
  public:
    // Fails at once, so copying diagnostics without a clipboard service ends in a failed future.
    engine::Future<void> setText(std::string) override {
        return engine::makeErrorFuture<void>(std::runtime_error("no clipboard"));
    }
};

}  // namespace

AccountSheetModel::AccountSheetModel(QObject* parent) : LayerViewModel(ViewHolder::sheet, parent) {
    // Every change also refreshes details, so detailsChanged alone is needed only for clock ticks.
    connect(this, &AccountSheetModel::changed, this, &AccountSheetModel::detailsChanged);
}
AccountSheetModel::~AccountSheetModel() {
    // The clock, whose callbacks capture this model, is dropped before the row scopes are ended.
    ages_.reset();
    // Ending every row's scope at teardown treats each row as gone, as trackRows does for a single
    // row that leaves.
    for (auto& [id, scope] : rows_) {
        scope->end();
    }
}

void AccountSheetModel::bind(IdentityViews& views) {
    const auto args = entryArguments<AccountSheetArguments>();
    // The entry's arguments may name a state of their own; otherwise the views' shared state
    // serves.
    MatchmakingState& state = args && args->state ? *args->state : views.state();
    const IdentityServices& services = views.services();
    std::shared_ptr<Clipboard> clipboard = services.clipboard;
    if (!clipboard) {
        clipboard = std::make_shared<RefusingClipboard>();
    }
    const ViewContext context = entryContext();
    state_ = AccountSheetState::create(context, state, std::move(clipboard), services.buildNumber);
    // Asked once, while the sheet is shown.
    adPrivacy_ = AdPrivacyRowState::create(
        context.token(), [] { return app::ConsentManager::privacyOptionsRequired(); });
    // Rows are retracked before QML is told, so a closeBeacon from the refreshed view finds its
    // row's scope.
    sheet_.follow(*state_, [this] {
        trackRows();
        emit changed();
    });
    adPrivacyFollowing_.follow(*adPrivacy_, [this] { emit changed(); });
    followLanguage(&AccountSheetModel::changed);
    ages_ = std::make_unique<AgeClock>(
        [this] {
            // Collects the creation times of the own beacons for the clock; the list is empty
            // while no views are bound.
            std::vector<Instant> shown;
            if (this->views()) {
                for (const Listing& listing : this->views()->state().mine()) {
                    shown.push_back(listing.createdAt);
                }
            }
            return shown;
        },
        [this] { emit detailsChanged(); });
    // The clock exists by now, so this first call reschedules it; a state change arriving earlier
    // skipped that through the null check.
    trackRows();
    emit changed();
}

void AccountSheetModel::trackRows() {
    // Rebuilds the map from the current list. A listing still shown moves its scope over, a new
    // one gets a fresh scope, and kept holds one scope per id.
    std::map<std::string, std::unique_ptr<ShownScope>> kept;
    for (const Listing& listing : views()->state().mine()) {
        auto it = rows_.find(listing.id);
        if (it != rows_.end()) {
            kept.emplace(listing.id, std::move(it->second));
            rows_.erase(it);
        } else {
            kept.emplace(listing.id, std::make_unique<ShownScope>());
        }
    }
    // What remains in rows_ are listings no longer among the own ones, and their scopes end.
    for (auto& [id, scope] : rows_) {
        scope->end();
    }
    rows_ = std::move(kept);
    if (ages_) {
        // The set of creation times may have changed, so the clock plans its next tick anew.
        ages_->reschedule();
    }
}

QVariantMap AccountSheetModel::texts() const {
    if (!state_) {
        return {};
    }
    const AccountSheetTexts t = state_->texts();
    return {{"caption", qtext(t.caption)},
            {"linkDiscord", qtext(t.linkDiscord)},
            {"beaconsCaption", qtext(t.beaconsCaption)},
            {"noBeacon", qtext(t.noBeacon)},
            {"closeBeacon", qtext(t.closeBeacon)},
            {"signOut", qtext(t.signOut)},
            {"deleteAccount", qtext(t.deleteAccount)},
            {"adPrivacy", qtext(t.adPrivacy)},
            {"copyDiagnostics", qtext(t.copyDiagnostics)}};
}

bool AccountSheetModel::signedIn() const {
    return views() && views()->state().user() != nullptr;
}

QString AccountSheetModel::name() const {
    const AuthUserPtr user = views() ? views()->state().user() : nullptr;
    return user ? qtext(user->discordUsername) : QString();
}

QString AccountSheetModel::initial() const {
    const AuthUserPtr user = views() ? views()->state().user() : nullptr;
    // Signed out, the initial is taken from an empty name.
    return qtext(avatarInitial(user ? user->discordUsername : ""));
}

bool AccountSheetModel::hasDiscord() const {
    const AuthUserPtr user = views() ? views()->state().user() : nullptr;
    return user && user->hasDiscord();
}

QVariantList AccountSheetModel::beacons() const {
    QVariantList out;
    if (!views()) {
        return out;
    }
    for (const Listing& listing : views()->state().mine()) {
        out.append(QVariantMap{{"id", qtext(listing.id)}, {"role", qtext(listing.role)}});
    }
    return out;
}

QVariantMap AccountSheetModel::details() const {
    QVariantMap out;
    if (!views()) {
        return out;
    }
    const app::L& l = views()->context().language();
    const Instant now = loopNow();
    for (const Listing& listing : views()->state().mine()) {
        out.insert(qtext(listing.id), qtext(mineRowDetail(l, listing, now)));
    }
    return out;
}

QString AccountSheetModel::versionLine() const {
    return state_ ? qtext(state_->versionLine()) : QString();
}
bool AccountSheetModel::copyDiagnosticsShown() const {
    return state_ && state_->showsCopyDiagnostics();
}
bool AccountSheetModel::adPrivacyShown() const {
    return adPrivacy_ && adPrivacy_->required();
}

void AccountSheetModel::closeBeacon(const QString& listingId) {
    const std::string id = listingId.toStdString();
    const auto row = rows_.find(id);
    // Only a currently tracked row can be closed, and the request carries that row's scope token;
    // an unknown id does nothing.
    if (state_ && row != rows_.end()) {
        state_->closeBeacon(id, row->second->token());
    }
}
void AccountSheetModel::showAdPrivacyOptions() {
    // The future's outcome is dropped.
    app::ConsentManager::showPrivacyOptions().ignore();
}

}  // namespace veltrakin::matchmaking
