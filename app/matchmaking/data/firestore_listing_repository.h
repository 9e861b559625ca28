// The beacons in Cloud Firestore's "listings": a live query of the
// recruiting ones; raising a beacon through the callable "createListing";
// closing one's own and reporting another's as direct document writes.
#pragma once

#include "app/matchmaking/data/listing_repository.h"
#include "app/platform/firebase/cloud_firestore.h"
#include "app/platform/firebase/cloud_functions.h"
#include "app/platform/firebase/firebase_auth.h"

namespace veltrakin::matchmaking {

class FirestoreListingRepository : public ListingRepository {
  public:
    static constexpr const char* kReportNeedsUser = "reportListing requires an authenticated user";

    // The clients are process-wide and outlive the repository.
    FirestoreListingRepository(platform::firebase::FirebaseFirestore firestore,
                               platform::firebase::FirebaseFunctions& functions,
                               platform::firebase::FirebaseAuth& auth);

    engine::Stream<std::vector<Listing>> watchOpenListings() override;
    engine::Future<std::string> createListing(NewListing listing) override;
    // A beacon already deleted ("not-found") or not the player's
    // ("permission-denied") counts as closed.
    engine::Future<void> closeListing(std::string listingId) override;
    // Fails with StateError while signed out. A report the back end refuses
    // ("permission-denied", "already-exists") counts as made.
    engine::Future<void> reportListing(std::string listingId) override;

  private:
    platform::firebase::CollectionReference col() const {
        return firestore_.collection("listings");
    }

    platform::firebase::FirebaseFirestore firestore_;
    platform::firebase::FirebaseFunctions* functions_;
    platform::firebase::FirebaseAuth* auth_;
};

}  // namespace veltrakin::matchmaking
