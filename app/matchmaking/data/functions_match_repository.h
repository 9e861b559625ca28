// The crew sessions: live queries of the player's sessions ("matches") and of
// the pending requests addressed to them ("matchRequests"), and every session
// operation as a callable of the regional Cloud Functions client.
#pragma once

#include "app/matchmaking/data/match_repository.h"
#include "app/platform/firebase/cloud_firestore.h"
#include "app/platform/firebase/cloud_functions.h"

namespace veltrakin::matchmaking {

class FunctionsMatchRepository : public MatchRepository {
  public:
    // The clients are process-wide and outlive the repository.
    FunctionsMatchRepository(platform::firebase::FirebaseFirestore firestore,
                             platform::firebase::FirebaseFunctions& functions);

    engine::Stream<std::vector<Match>> watchMyMatches(std::string uid) override;
    engine::Stream<std::vector<MatchRequest>> watchRequestsForMe(std::string uid) override;

    engine::Future<JoinResult> joinMatch(std::string listingId) override;
    engine::Future<void> leaveMatch(std::string matchId) override;
    engine::Future<void> approveMatch(std::string requestId) override;
    engine::Future<void> denyMatch(std::string requestId) override;
    engine::Future<void> freeAbsentSeats(std::string matchId) override;
    engine::Future<void> relistMatch(std::string listingId) override;

  private:
    platform::firebase::FirebaseFirestore firestore_;
    platform::firebase::FirebaseFunctions* functions_;
};

}  // namespace veltrakin::matchmaking
