/*
 * Keeps the crew board's live state by holding three kinds of subscription: the auth state from
 * construction on, the open beacons from construction and again on refresh or retry, and the
 * signed-in player's sessions and requests, which are rewired whenever the uid changes. Each
 * stream callback replaces its own slice of state, sets its loaded flag and calls notify, which
 * stays silent after dispose. Readers such as visibleBoard derive their results from the latest
 * listings snapshot at the loop's time. dispose cancels every subscription and clears the shared
 * alive flag, so a refresh still waiting does nothing.
 */
#include "app/matchmaking/matchmaking_state.h"

#include <cstdio>

#include "app/matchmaking/loop_now.h"
#include "app/matchmaking/state_error.h"
#include "veltrakin/engine/async/error_route.h"
#include "veltrakin/engine/async/scheduler.h"

namespace veltrakin::matchmaking {
namespace {

// Waits for the old subscription to let go, subscribes anew (through the
// callback), then lets the board's spinner stay a moment.
engine::Future<void> refreshListings(engine::Future<void> cancelled,
                                     std::function<void()> resubscribe) {
    // Waits for the old listener to be cancelled, so that at no point are two beacon listeners
    // live.
    co_await cancelled;
    // The callback itself checks whether the state is still alive, so this call may do nothing.
    resubscribe();
    // The returned future completes only after the settle delay; the new subscription's first
    // delivery may come before or after that.
    co_await engine::delay(MatchmakingState::kRefreshSettle);
}

}  // namespace

// reportStreamError hands this line to the throttle, which decides whether it is written.
std::string streamErrorLine(std::exception_ptr error) {
    return "MatchmakingState stream error: " + engine::describeError(error);
}

MatchmakingState::MatchmakingState(std::shared_ptr<AuthService> auth,
                                   std::shared_ptr<MatchRepository> matches,
                                   std::shared_ptr<ListingRepository> listings)
    : auth_(std::move(auth)),
      listingRepository_(std::move(listings)),
      matchRepository_(std::move(matches)) {
    // The error callback still marks auth as resolved, so screens stop waiting even though user_
    // keeps its previous value.
    authSub_ = auth_->authState().listen([this](const AuthUserPtr& value) { onAuthValue(value); },
                                         [this](std::exception_ptr error) {
                                             authResolved_ = true;
                                             reportStreamError(error);
                                             notify();
                                         });
    // The beacons are subscribed whatever the auth state is, so a signed-out player still sees the
    // board.
    subscribeListings();
}

MatchmakingState::~MatchmakingState() {
    // dispose returns early once disposed_ is set, so an explicit dispose followed by destruction
    // cancels only once.
    dispose();
}

void MatchmakingState::onAuthValue(const AuthUserPtr& value) {
    user_ = value;
    authResolved_ = true;
    // Notifying after the rewire means listeners see the new user together with the cleared or
    // reset session lists; a null user gives nullopt, which cancels the match streams and empties
    // both lists.
    rewireMatchStreams(value ? std::optional<std::string>(value->uid) : std::nullopt);
    notify();
}

void MatchmakingState::subscribeListings() {
    // Two refreshes in flight must not leave two live subscriptions.
    listingsSub_.cancel().ignore();
    listingsSub_ = listingRepository_->watchOpenListings().listen(
        [this](const std::vector<Listing>& list) {
            // Builds a new shared snapshot instead of editing the old one: a VisibleBoard still
            // holds the old pointer, and the board cache detects the change by comparing pointers.
            listings_ = std::make_shared<const std::vector<Listing>>(list);
            // The search texts belong to the previous snapshot; visibleBoard rebuilds them at the
            // next query.
            searchTexts_.reset();
            listingsLoaded_ = true;
            // A good delivery after a failure clears the error.
            listingsError_ = nullptr;
            notify();
        },
        [this](std::exception_ptr error) {
            // The last good beacons stay in listings_; only the error and the loaded flag change,
            // so the screen leaves its loading state.
            listingsError_ = error;
            listingsLoaded_ = true;
            reportStreamError(error);
            notify();
        });
}

void MatchmakingState::rewireMatchStreams(std::optional<std::string> uid) {
    // wired_ makes the first call proceed even when the uid is nullopt; after that, a repeated
    // value for the same uid leaves the streams and the filter untouched.
    if (wired_ && uid == wiredUid_) {
        return;
    }
    wired_ = true;
    wiredUid_ = uid;
    // Each account starts with an empty filter: one player's search is not
    // the next one's.
    filter_ = ListingFilter{};
    // The previous account's streams are cancelled before new ones are created, so the old
    // account's deliveries cannot fill the new account's lists.
    if (matchesSub_) {
        matchesSub_->cancel().ignore();
        matchesSub_.reset();
    }
    if (requestsSub_) {
        requestsSub_->cancel().ignore();
        requestsSub_.reset();
    }
    // Both lists are emptied on sign-out too, but the loaded flags are reset only when a new uid
    // gets wired.
    myMatches_.clear();
    requestsForMe_.clear();
    if (!uid) {
        return;
    }
    // Screens show loading until the new account's first delivery sets these again.
    matchesLoaded_ = false;
    requestsLoaded_ = false;
    matchesSub_ = matchRepository_->watchMyMatches(*uid).listen(
        [this](const std::vector<Match>& list) {
            myMatches_ = list;
            matchesLoaded_ = true;
            notify();
        },
        [this](std::exception_ptr error) { reportStreamError(error); });
    requestsSub_ = matchRepository_->watchRequestsForMe(*uid).listen(
        [this](const std::vector<MatchRequest>& list) {
            requestsForMe_ = list;
            requestsLoaded_ = true;
            notify();
        },
        [this](std::exception_ptr error) { reportStreamError(error); });
}

void MatchmakingState::notify() {
    // Any callback or pending refresh that runs after dispose is kept from notifying listeners.
    if (!disposed_) {
        notifyListeners();
    }
}

void MatchmakingState::reportStreamError(std::exception_ptr error) {
    // The debug output only; the diagnostic log holds no stream errors.
    auto passed = streamErrors_.pass(streamErrorLine(error), engine::Scheduler::current().now());
    if (!passed) {
        return;
    }
    const std::string line = *passed + "\n";
    // The flush makes the line appear at once rather than waiting in the stdout buffer.
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

std::shared_ptr<const VisibleBoard> MatchmakingState::visibleBoard() const {
    const Instant now = loopNow();
    const auto& cached = visibleBoard_;
    // The cache key is the snapshot pointer, the millisecond instant and the filter; two reads at
    // 1000 ms with the same filter share one pass, and a read at 1001 ms computes a new one.
    if (!cached || cached->listings != listings_ || cached->at != now ||
        cached->filter != filter_) {
        auto board = std::make_shared<VisibleBoard>();
        board->listings = listings_;
        board->filter = filter_;
        board->at = now;
        // Search texts are built only when a query is set, and once per snapshot.
        if (filter_.query && !searchTexts_) {
            searchTexts_ = searchTexts(*listings_);
        }
        // The match result points into *listings_, and the board keeps that snapshot alive through
        // its own shared pointer.
        board->match =
            matchListingsOnce(*listings_, filter_, now, searchTexts_ ? &*searchTexts_ : nullptr);
        visibleBoard_ = std::move(board);
    }
    return visibleBoard_;
}

std::vector<Listing> MatchmakingState::visible() const {
    const auto board = visibleBoard();
    std::vector<Listing> out;
    out.reserve(board->match.visible.size());
    for (const auto* listing : board->match.visible) {
        out.push_back(*listing);
    }
    return out;
}

std::vector<Listing> MatchmakingState::visibleAllActivities() const {
    // Bypasses the board cache: the current filter with its activity cleared is matched afresh on
    // each call.
    ListingFilter all = filter_;
    all.activity.reset();
    return matchListings(*listings_, all, loopNow());
}

std::vector<Listing> MatchmakingState::mine() const {
    std::vector<Listing> out;
    // Empty while signed out; otherwise every beacon of the player's in the snapshot, whatever its
    // status.
    if (!user_) {
        return out;
    }
    for (const Listing& listing : *listings_) {
        if (listing.posterUid == user_->uid) {
            out.push_back(listing);
        }
    }
    return out;
}

int MatchmakingState::activeBeaconCount() const {
    return activeBeaconCountBesides({});
}

// Adds up three sources: the player's readable beacons of any status, their beacons left out as
// unreadable, and their open sessions that are in session; an empty listingId excludes nothing.
int MatchmakingState::activeBeaconCountBesides(const std::string& listingId) const {
    if (!user_) {
        return 0;
    }
    int count = 0;
    for (const Listing& listing : *listings_) {
        if (listing.posterUid == user_->uid && (listingId.empty() || listing.id != listingId)) {
            ++count;
        }
    }
    for (const UnreadableDocument& doc : listingRepository_->unreadableListings()) {
        if (doc.posterUid == user_->uid && (listingId.empty() || doc.id != listingId)) {
            ++count;
        }
    }
    for (const Match& match : myMatches_) {
        if (match.posterUid == user_->uid && match.status == "open" && match.isInSession() &&
            (listingId.empty() || match.listingId != listingId)) {
            ++count;
        }
    }
    return count;
}

std::vector<std::string> MatchmakingState::unreadableMatchIds() const {
    std::vector<std::string> ids;
    // Stays empty unless there is both a user and a wired sessions subscription.
    if (user_ && matchesSub_) {
        for (const UnreadableDocument& doc : matchRepository_->unreadableMatches()) {
            ids.push_back(doc.id);
        }
    }
    return ids;
}

void MatchmakingState::requireSignedIn(const char* word) const {
    // Throws synchronously, before any future exists, so callers see it at the call and not as a
    // failed future.
    if (!user_) {
        throw StateError(std::string("Sign in required to ") + word + ".");
    }
}

engine::Future<std::string> MatchmakingState::post(NewListing listing) {
    requireSignedIn("post");
    return listingRepository_->createListing(std::move(listing));
}

engine::Future<void> MatchmakingState::report(std::string listingId) {
    requireSignedIn("report");
    return listingRepository_->reportListing(std::move(listingId));
}

engine::Future<void> MatchmakingState::close(std::string listingId) {
    return listingRepository_->closeListing(std::move(listingId));
}

engine::Future<JoinResult> MatchmakingState::joinMatch(std::string listingId) {
    requireSignedIn("join a match");
    return matchRepository_->joinMatch(std::move(listingId));
}

engine::Future<void> MatchmakingState::leaveMatch(std::string matchId) {
    requireSignedIn("leave a match");
    return matchRepository_->leaveMatch(std::move(matchId));
}

engine::Future<void> MatchmakingState::approveMatch(std::string requestId) {
    requireSignedIn("approve a request");
    return matchRepository_->approveMatch(std::move(requestId));
}

engine::Future<void> MatchmakingState::denyMatch(std::string requestId) {
    requireSignedIn("deny a request");
    return matchRepository_->denyMatch(std::move(requestId));
}

engine::Future<void> MatchmakingState::freeAbsentSeats(std::string matchId) {
    requireSignedIn("free absent seats");
    return matchRepository_->freeAbsentSeats(std::move(matchId));
}

engine::Future<void> MatchmakingState::relistMatch(std::string listingId) {
    requireSignedIn("relist a session");
    return matchRepository_->relistMatch(std::move(listingId));
}

void MatchmakingState::setFilter(ListingFilter filter) {
    // The filter is replaced as a whole; the next visibleBoard read sees a different filter and
    // computes a new pass. rewireMatchStreams resets it when the account changes.
    filter_ = std::move(filter);
    notify();
}

engine::Future<void> MatchmakingState::refresh() {
    // The closure captures this, so it locks the weak flag: a destroyed state fails the lock, and
    // a disposed one holds false.
    std::weak_ptr<bool> alive = alive_;
    // The cancelled subscription's future is what refreshListings waits on; subscribeListings then
    // cancels listingsSub_ once more before replacing it.
    return refreshListings(listingsSub_.cancel(), [this, alive] {
        if (auto still = alive.lock(); still && *still) {
            subscribeListings();
        }
    });
}

void MatchmakingState::retryListings() {
    // Unlike refresh, this clears the error, shows loading and notifies before resubscribing, so
    // the board shows its spinner while the new subscription connects.
    listingsSub_.cancel().ignore();
    listingsError_ = nullptr;
    listingsLoaded_ = false;
    notify();
    subscribeListings();
}

void MatchmakingState::dispose() {
    if (disposed_) {
        return;
    }
    // disposed_ is set first, so any callback that still runs during or after the cancellations no
    // longer notifies.
    disposed_ = true;
    *alive_ = false;
    // The auth subscription is cancelled here too, so a later auth change no longer rewires the
    // session streams.
    authSub_.cancel().ignore();
    listingsSub_.cancel().ignore();
    if (matchesSub_) {
        matchesSub_->cancel().ignore();
        matchesSub_.reset();
    }
    if (requestsSub_) {
        requestsSub_->cancel().ignore();
        requestsSub_.reset();
    }
}

}  // namespace veltrakin::matchmaking
