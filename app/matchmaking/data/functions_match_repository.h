// The crew sessions: live queries of the player's sessions ("matches") and of
// the pending requests addressed to them ("matchRequests"), and every session
// operation as a callable of the regional Cloud Functions client. An
// operation whose answer was lost on its way back reads what the back end
// holds once, and reports what it did.
#pragma once

#include "app/firebase/cloud_firestore.h"
#include "app/firebase/cloud_functions.h"
#include "app/firebase/firebase_auth.h"
#include "app/matchmaking/data/match_repository.h"
#include "app/matchmaking/data/unreadable_document_log.h"

namespace veltrakin::matchmaking {

class FunctionsMatchRepository : public MatchRepository {
  public:
    // The clients are process-wide and outlive the repository.
    FunctionsMatchRepository(app::firebase::FirebaseFirestore firestore,
                             app::firebase::FirebaseFunctions& functions,
                             app::firebase::FirebaseAuth& auth);

    engine::Stream<std::vector<Match>> watchMyMatches(std::string uid) override;
    std::vector<UnreadableDocument> unreadableMatches() const override {
        return unreadableMatches_->latest();
    }
    engine::Stream<std::vector<MatchRequest>> watchRequestsForMe(std::string uid) override;

    engine::Future<JoinResult> joinMatch(std::string listingId) override;
    engine::Future<void> leaveMatch(std::string matchId) override;
    engine::Future<void> approveMatch(std::string requestId) override;
    engine::Future<void> denyMatch(std::string requestId) override;
    engine::Future<void> freeAbsentSeats(std::string matchId) override;
    engine::Future<void> relistMatch(std::string listingId) override;

  private:
    app::firebase::FirebaseFirestore firestore_;
    app::firebase::FirebaseFunctions* functions_;
    app::firebase::FirebaseAuth* auth_;
    // Each query's log, shared by its subscriptions.
    std::shared_ptr<UnreadableDocumentLog> unreadableMatches_ =
        std::make_shared<UnreadableDocumentLog>("matches");
    std::shared_ptr<UnreadableDocumentLog> unreadableRequests_ =
        std::make_shared<UnreadableDocumentLog>("matchRequests");
};

}  // namespace veltrakin::matchmaking
