// g++ 12 reports a false maybe-uninitialized inside std::variant of the
// stream events of record lists.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include "app/matchmaking/data/firestore_listing_repository.h"

#include "app/matchmaking/data/callable_result.h"
#include "app/matchmaking/data/create_listing_data.h"
#include "app/matchmaking/data/snapshot_records.h"
#include "app/matchmaking/data/unreadable_document_log.h"
#include "app/matchmaking/models/record_reading.h"
#include "app/matchmaking/state_error.h"

namespace veltrakin::matchmaking {
namespace {

engine::Future<std::string> createThrough(app::firebase::FirebaseFunctions* functions,
                                          engine::Value data) {
    engine::ValueMap result = co_await callForObject(functions, "createListing", std::move(data));
    co_return textForm(fieldOf(result, "id"));
}

// Completes normally when the write fails with one of the codes.
engine::Future<void> swallowing(engine::Future<void> write, std::string codeA, std::string codeB) {
    try {
        co_await write;
    } catch (const app::firebase::FirebaseFirestoreException& failure) {
        if (failure.code() != codeA && failure.code() != codeB) {
            throw;
        }
    }
}

}  // namespace

FirestoreListingRepository::FirestoreListingRepository(app::firebase::FirebaseFirestore firestore,
                                                       app::firebase::FirebaseFunctions& functions,
                                                       app::firebase::FirebaseAuth& auth)
    : firestore_(std::move(firestore)), functions_(&functions), auth_(&auth) {}

engine::Stream<std::vector<Listing>> FirestoreListingRepository::watchOpenListings() {
    return col()
        .whereEqualTo("status", "recruiting")
        .snapshots()
        .map(keepingReadable<Listing>(unreadable_, listingsOf));
}

engine::Future<std::string> FirestoreListingRepository::createListing(NewListing listing) {
    return createThrough(functions_, createListingData(listing));
}

engine::Future<void> FirestoreListingRepository::closeListing(std::string listingId) {
    auto write = col().doc(listingId).update(engine::ValueMap{{"status", "closed"}});
    return swallowing(std::move(write), "permission-denied", "not-found");
}

engine::Future<void> FirestoreListingRepository::reportListing(std::string listingId) {
    auto user = auth_->currentUser();
    if (!user) {
        return engine::makeErrorFuture<void>(StateError(kReportNeedsUser));
    }
    app::firebase::DocumentData report;
    report.emplace("at", app::firebase::FieldValue::serverTimestamp());
    report.emplace("reporterUid", user->uid());
    auto write = col().doc(listingId).collection("reports").doc(user->uid()).set(std::move(report));
    return swallowing(std::move(write), "permission-denied", "already-exists");
}

}  // namespace veltrakin::matchmaking
