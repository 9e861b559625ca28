// The one change-notifying object every crew screen listens to: the
// signed-in player, the recruiting beacons, the player's open sessions and
// the pending requests addressed to them, the board's filter, and every crew
// action. The lists change only when the repositories' streams deliver; no
// action touches them.
#pragma once

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/matchmaking/auth/auth_service.h"
#include "app/matchmaking/data/listing_repository.h"
#include "app/matchmaking/data/match_repository.h"
#include "app/matchmaking/domain/listing_filter.h"
#include "app/matchmaking/report_throttle.h"
#include "veltrakin/engine/async/change_notifier.h"

namespace veltrakin::matchmaking {

// The board's one filter pass over a snapshot of the beacons, which it keeps
// alive so that the pointers stay valid whatever the state receives next.
struct VisibleBoard {
    std::shared_ptr<const std::vector<Listing>> listings;
    ListingFilter filter;
    Instant at;
    ListingMatch match;
};

class MatchmakingState : public engine::ChangeNotifier {
  public:
    // How long refresh() waits after subscribing anew.
    static constexpr std::chrono::milliseconds kRefreshSettle{300};
    // At most one stream-error line per this long (the count of the others
    // goes with the next).
    static constexpr std::chrono::milliseconds kStreamErrorReportInterval{10000};

    // Subscribes at once to the authentication state and to the open beacons.
    MatchmakingState(std::shared_ptr<AuthService> auth, std::shared_ptr<MatchRepository> matches,
                     std::shared_ptr<ListingRepository> listings);
    ~MatchmakingState() override;

    AuthService& auth() const { return *auth_; }
    ListingRepository& listingRepository() const { return *listingRepository_; }
    MatchRepository& matchRepository() const { return *matchRepository_; }

    const AuthUserPtr& user() const { return user_; }
    bool authResolved() const { return authResolved_; }
    bool listingsLoaded() const { return listingsLoaded_; }
    std::exception_ptr listingsError() const { return listingsError_; }
    const std::vector<Listing>& listings() const { return *listings_; }
    const ListingFilter& filter() const { return filter_; }
    const std::vector<Match>& myMatches() const { return myMatches_; }
    const std::vector<MatchRequest>& requestsForMe() const { return requestsForMe_; }
    bool matchesLoaded() const { return matchesLoaded_; }
    bool requestsLoaded() const { return requestsLoaded_; }

    // Computed at the loop's current time; every reader at that time of the
    // same beacons and filter shares one pass.
    std::shared_ptr<const VisibleBoard> visibleBoard() const;
    // Computed on every read at the loop's current time.
    std::vector<Listing> visible() const;
    std::vector<Listing> visibleAllActivities() const;
    std::vector<Listing> mine() const;
    // A beacon of the player's that the listings stream left out as
    // unreadable counts too.
    int activeBeaconCount() const;
    // The same without the beacon `listingId` (re-listing it keeps the count
    // of the others).
    int activeBeaconCountBesides(const std::string& listingId) const;
    // The ids of the player's sessions that the sessions stream left out as
    // unreadable (none while signed out).
    std::vector<std::string> unreadableMatchIds() const;

    // Each throws StateError ("Sign in required to <word>.") at once when
    // nobody is signed in, before any back-end call; otherwise it gives the
    // repository's operation, whose failures arrive unchanged.
    engine::Future<std::string> post(NewListing listing);
    engine::Future<void> report(std::string listingId);
    engine::Future<void> close(std::string listingId);  // no sign-in check
    engine::Future<JoinResult> joinMatch(std::string listingId);
    engine::Future<void> leaveMatch(std::string matchId);
    engine::Future<void> approveMatch(std::string requestId);
    engine::Future<void> denyMatch(std::string requestId);
    engine::Future<void> freeAbsentSeats(std::string matchId);
    engine::Future<void> relistMatch(std::string listingId);

    void setFilter(ListingFilter filter);
    // Pull to refresh: resubscribes the beacons, then waits kRefreshSettle.
    // The current beacons stay until the new subscription delivers.
    engine::Future<void> refresh();
    // The board's retry after an error: back to loading, then resubscribe.
    void retryListings();
    // Cancels every subscription; nothing is notified afterwards.
    void dispose();

  private:
    void requireSignedIn(const char* word) const;
    void subscribeListings();
    void rewireMatchStreams(std::optional<std::string> uid);
    void onAuthValue(const AuthUserPtr& value);
    void notify();
    void reportStreamError(std::exception_ptr error);

    std::shared_ptr<AuthService> auth_;
    std::shared_ptr<ListingRepository> listingRepository_;
    std::shared_ptr<MatchRepository> matchRepository_;

    AuthUserPtr user_;
    bool authResolved_ = false;
    bool listingsLoaded_ = false;
    std::exception_ptr listingsError_;
    std::shared_ptr<const std::vector<Listing>> listings_ =
        std::make_shared<const std::vector<Listing>>();
    mutable std::shared_ptr<const VisibleBoard> visibleBoard_;
    // The search texts of listings_, worked out at the first search.
    mutable std::optional<std::vector<std::string>> searchTexts_;
    ListingFilter filter_;
    std::vector<Match> myMatches_;
    std::vector<MatchRequest> requestsForMe_;
    std::optional<engine::Subscription> matchesSub_;
    std::optional<engine::Subscription> requestsSub_;
    std::optional<std::string> wiredUid_;
    bool wired_ = false;
    engine::Subscription authSub_;
    engine::Subscription listingsSub_;
    bool matchesLoaded_ = false;
    bool requestsLoaded_ = false;
    bool disposed_ = false;
    // A listener that fails on every reconnect writes a line per interval.
    ReportThrottle streamErrors_{kStreamErrorReportInterval};
    // Lets a refresh that outlives the state do nothing.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The error text the state writes to the debug output for a stream error.
std::string streamErrorLine(std::exception_ptr error);

}  // namespace veltrakin::matchmaking
