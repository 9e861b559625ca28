// g++ 12 reports a false maybe-uninitialized inside std::variant of the
// stream events of record lists.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include "app/matchmaking/data/firestore_listing_repository.h"

#include "app/matchmaking/data/callable_result.h"
#include "app/matchmaking/data/create_listing_data.h"
#include "app/matchmaking/data/snapshot_records.h"
#include "app/matchmaking/models/record_reading.h"
#include "app/matchmaking/state_error.h"

namespace veltrakin::matchmaking {
namespace {

ve::Future<std::string> createThrough(firebase::FirebaseFunctions* functions, ve::Value data) {
    ve::ValueMap result = co_await callForObject(functions, "createListing", std::move(data));
    co_return textForm(fieldOf(result, "id"));
}

// Completes normally when the write fails with one of the codes.
ve::Future<void> swallowing(ve::Future<void> write, std::string codeA, std::string codeB) {
    try {
        co_await write;
    } catch (const firebase::FirebaseFirestoreException& failure) {
        if (failure.code() != codeA && failure.code() != codeB) {
            throw;
        }
    }
}

}  // namespace

FirestoreListingRepository::FirestoreListingRepository(firebase::FirebaseFirestore firestore,
                                                       firebase::FirebaseFunctions& functions,
                                                       firebase::FirebaseAuth& auth)
    : firestore_(std::move(firestore)), functions_(&functions), auth_(&auth) {}

ve::Stream<std::vector<Listing>> FirestoreListingRepository::watchOpenListings() {
    return col().whereEqualTo("status", "recruiting").snapshots().map(listingsOf);
}

ve::Future<std::string> FirestoreListingRepository::createListing(NewListing listing) {
    return createThrough(functions_, createListingData(listing));
}

ve::Future<void> FirestoreListingRepository::closeListing(std::string listingId) {
    auto write = col().doc(listingId).update(ve::ValueMap{{"status", "closed"}});
    return swallowing(std::move(write), "permission-denied", "not-found");
}

ve::Future<void> FirestoreListingRepository::reportListing(std::string listingId) {
    auto user = auth_->currentUser();
    if (!user) {
        return ve::makeErrorFuture<void>(StateError(kReportNeedsUser));
    }
    firebase::DocumentData report;
    report.emplace("at", firebase::FieldValue::serverTimestamp());
    report.emplace("reporterUid", user->uid());
    auto write = col().doc(listingId).collection("reports").doc(user->uid()).set(std::move(report));
    return swallowing(std::move(write), "permission-denied", "already-exists");
}

}  // namespace veltrakin::matchmaking
