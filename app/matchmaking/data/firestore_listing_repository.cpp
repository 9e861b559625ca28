// g++ 12 reports a false maybe-uninitialized inside std::variant of the
// stream events of record lists.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include "app/matchmaking/data/firestore_listing_repository.h"

#include <algorithm>
#include <iterator>
#include <set>
#include <vector>

#include "app/diagnostics/diag_log.h"
#include "app/matchmaking/data/callable_exception.h"
#include "app/matchmaking/data/callable_result.h"
#include "app/matchmaking/data/create_listing_data.h"
#include "app/matchmaking/data/lost_answer_reads.h"
#include "app/matchmaking/data/snapshot_records.h"
#include "app/matchmaking/data/unreadable_document_log.h"
#include "app/matchmaking/models/record_reading.h"
#include "app/matchmaking/state_error.h"

namespace veltrakin::matchmaking {
namespace {

// The ids of the player's recruiting beacons, or none when they cannot be read.
engine::Future<std::optional<std::set<std::string>>> recruitingBeaconsOf(
    app::firebase::CollectionReference listings, std::string uid) {
    // Reads only recruiting beacons posted by this uid. When the read fails, readOnce gives none,
    // and the caller then cannot compare the sets from before and after the call.
    auto read = readOnce(
        listings.whereEqualTo("status", "recruiting").whereEqualTo("posterUid", std::move(uid)),
        "the player's beacons");
    std::optional<app::firebase::QuerySnapshot> snapshot = co_await read;
    if (!snapshot) {
        co_return std::nullopt;
    }
    co_return idsOf(*snapshot);
}

// A post whose answer was lost is told from the player's beacons before and
// after it: one new beacon is the one it raised.
engine::Future<std::string> createThrough(app::firebase::FirebaseFunctions* functions,
                                          app::firebase::CollectionReference listings,
                                          std::optional<std::string> uid, engine::Value data) {
    // The "before" set is read only when there is a signed-in uid. Without one, a lost answer
    // cannot be matched to a beacon and its failure is rethrown.
    std::optional<std::set<std::string>> before;
    if (uid) {
        before = co_await recruitingBeaconsOf(listings, *uid);
    }
    std::exception_ptr failure;
    // Only UnansweredCallException is caught. A failure the back end answered, or a result that is
    // not an object, passes on untouched.
    try {
        auto pending = callForObject(functions, "createListing", std::move(data));
        engine::ValueMap result = co_await pending;
        co_return textForm(fieldOf(result, "id"));
    } catch (const UnansweredCallException&) {
        failure = std::current_exception();
    }
    std::optional<std::set<std::string>> after;
    // The second read runs only when the first one succeeded, so whenever "after" is set, "before"
    // is set too.
    if (before) {
        after = co_await recruitingBeaconsOf(listings, *uid);
    }
    // If either read failed, the outcome is unknown, so the original unanswered failure is
    // rethrown.
    if (!after) {
        app::DiagLog::log("fn", "createListing unanswered; its outcome is unknown");
        std::rethrow_exception(failure);
    }
    // Both inputs are sorted std::set, as set_difference requires. Example: before {a,b} and after
    // {a,b,c} give {c}, the raised beacon; after {a,c,d} gives two ids, and the failure stands.
    std::vector<std::string> raised;
    std::set_difference(after->begin(), after->end(), before->begin(), before->end(),
                        std::back_inserter(raised));
    // Zero new ids may mean the call never took effect, and two or more may include beacons raised
    // by some other call. Only exactly one new id is taken as this call's beacon.
    if (raised.size() != 1) {
        app::DiagLog::log("fn", "createListing unanswered; " + std::to_string(raised.size()) +
                                    " new beacons, so none is taken for it");
        std::rethrow_exception(failure);
    }
    app::DiagLog::log("fn", "createListing unanswered; the beacon was raised");
    co_return raised.front();
}

// Completes normally when the write fails with one of the codes.
engine::Future<void> swallowing(engine::Future<void> write, std::string codeA, std::string codeB) {
    // Errors other than FirebaseFirestoreException, and Firestore errors with other codes, still
    // fail the returned future.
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

// Streams the recruiting listings. Each snapshot goes through keepingReadable with unreadable_,
// which leaves out documents that cannot be read.
engine::Stream<std::vector<Listing>> FirestoreListingRepository::watchOpenListings() {
    return col()
        .whereEqualTo("status", "recruiting")
        .snapshots()
        .map(keepingReadable<Listing>(unreadable_, listingsOf));
}

engine::Future<std::string> FirestoreListingRepository::createListing(NewListing listing) {
    // With no signed-in user, uid stays empty, and a lost answer from createListing cannot be
    // recovered.
    std::optional<std::string> uid;
    if (auto user = auth_->currentUser()) {
        uid = user->uid();
    }
    return createThrough(functions_, col(), std::move(uid), createListingData(listing));
}

engine::Future<void> FirestoreListingRepository::closeListing(std::string listingId) {
    // Closing a listing that is gone ("not-found") or refused ("permission-denied") finishes
    // normally; any other failure surfaces.
    auto write = col().doc(listingId).update(engine::ValueMap{{"status", "closed"}});
    return swallowing(std::move(write), "permission-denied", "not-found");
}

engine::Future<void> FirestoreListingRepository::reportListing(std::string listingId) {
    auto user = auth_->currentUser();
    // A report is keyed by the reporter's uid, so without a user the future fails at once with
    // StateError and nothing is written.
    if (!user) {
        return engine::makeErrorFuture<void>(StateError(kReportNeedsUser));
    }
    app::firebase::DocumentData report;
    report.emplace("at", app::firebase::FieldValue::serverTimestamp());
    report.emplace("reporterUid", user->uid());
    // The report document's id is the reporter's uid, so one reporter has at most one report per
    // listing. Failures with "permission-denied" or "already-exists" finish normally.
    auto write = col().doc(listingId).collection("reports").doc(user->uid()).set(std::move(report));
    return swallowing(std::move(write), "permission-denied", "already-exists");
}

}  // namespace veltrakin::matchmaking
