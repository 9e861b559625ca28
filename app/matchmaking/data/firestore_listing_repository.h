// The beacons in Cloud Firestore's "listings": a live query of the
// recruiting ones; raising a beacon through the callable "createListing";
// closing one's own and reporting another's as direct document writes.
#pragma once

#include "app/firebase/cloud_firestore.h"
#include "app/firebase/cloud_functions.h"
#include "app/firebase/firebase_auth.h"
#include "app/matchmaking/data/listing_repository.h"
#include "app/matchmaking/data/unreadable_document_log.h"

namespace veltrakin::matchmaking {

class FirestoreListingRepository : public ListingRepository {
  public:
    static constexpr const char* kReportNeedsUser = "reportListing requires an authenticated user";

    // The clients are process-wide and outlive the repository.
    FirestoreListingRepository(app::firebase::FirebaseFirestore firestore,
                               app::firebase::FirebaseFunctions& functions,
                               app::firebase::FirebaseAuth& auth);

    engine::Stream<std::vector<Listing>> watchOpenListings() override;
    std::vector<UnreadableDocument> unreadableListings() const override {
        return unreadable_->latest();
    }
    engine::Future<std::string> createListing(NewListing listing) override;
    // A beacon already deleted ("not-found") or not the player's
    // ("permission-denied") counts as closed.
    engine::Future<void> closeListing(std::string listingId) override;
    // Fails with StateError while signed out. A report the back end refuses
    // ("permission-denied", "already-exists") counts as made.
    engine::Future<void> reportListing(std::string listingId) override;

  private:
    app::firebase::CollectionReference col() const { return firestore_.collection("listings"); }

    app::firebase::FirebaseFirestore firestore_;
    app::firebase::FirebaseFunctions* functions_;
    app::firebase::FirebaseAuth* auth_;
    std::shared_ptr<UnreadableDocumentLog> unreadable_ =
        std::make_shared<UnreadableDocumentLog>("listings");
};

}  // namespace veltrakin::matchmaking
