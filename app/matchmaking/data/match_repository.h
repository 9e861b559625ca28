// The crew sessions on the back end: the signed-in player's open sessions,
// the join requests addressed to them, and every session operation.
#pragma once

#include <string>
#include <vector>

#include "app/matchmaking/data/unreadable_document.h"
#include "app/matchmaking/models/join_result.h"
#include "app/matchmaking/models/match.h"
#include "app/matchmaking/models/match_request.h"
#include "veltrakin/engine/async/future.h"
#include "veltrakin/engine/async/stream.h"

namespace veltrakin::matchmaking {

class MatchRepository {
  public:
    virtual ~MatchRepository() = default;

    // The open sessions that list the player among their members. As with
    // the beacons, a document that cannot be read is left out of the list.
    virtual engine::Stream<std::vector<Match>> watchMyMatches(std::string uid) = 0;
    // The documents the latest snapshot of that watch left out (current when
    // its list arrives).
    virtual std::vector<UnreadableDocument> unreadableMatches() const { return {}; }
    // The pending requests to join the player's beacons; the same.
    virtual engine::Stream<std::vector<MatchRequest>> watchRequestsForMe(std::string uid) = 0;

    virtual engine::Future<JoinResult> joinMatch(std::string listingId) = 0;
    virtual engine::Future<void> leaveMatch(std::string matchId) = 0;
    virtual engine::Future<void> approveMatch(std::string requestId) = 0;
    virtual engine::Future<void> denyMatch(std::string requestId) = 0;
    virtual engine::Future<void> freeAbsentSeats(std::string matchId) = 0;
    // listingId: the beacon of the session.
    virtual engine::Future<void> relistMatch(std::string listingId) = 0;
};

}  // namespace veltrakin::matchmaking
