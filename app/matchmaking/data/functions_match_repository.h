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
    FunctionsMatchRepository(firebase::FirebaseFirestore firestore,
                             firebase::FirebaseFunctions& functions);

    ve::Stream<std::vector<Match>> watchMyMatches(std::string uid) override;
    ve::Stream<std::vector<MatchRequest>> watchRequestsForMe(std::string uid) override;

    ve::Future<JoinResult> joinMatch(std::string listingId) override;
    ve::Future<void> leaveMatch(std::string matchId) override;
    ve::Future<void> approveMatch(std::string requestId) override;
    ve::Future<void> denyMatch(std::string requestId) override;
    ve::Future<void> freeAbsentSeats(std::string matchId) override;
    ve::Future<void> relistMatch(std::string listingId) override;

  private:
    firebase::FirebaseFirestore firestore_;
    firebase::FirebaseFunctions* functions_;
};

}  // namespace veltrakin::matchmaking
