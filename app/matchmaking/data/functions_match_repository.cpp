// g++ 12 reports a false maybe-uninitialized inside std::variant of the
// stream events of record lists.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include "app/matchmaking/data/functions_match_repository.h"

#include "app/matchmaking/data/callable_result.h"
#include "app/matchmaking/data/snapshot_records.h"
#include "app/matchmaking/data/unreadable_document_log.h"

namespace veltrakin::matchmaking {
namespace {

engine::Future<JoinResult> joinThrough(app::firebase::FirebaseFunctions* functions,
                                       std::string listingId) {
    // Built before the await: g++ 12 mishandles braced initialisers inside it.
    engine::ValueMap data;
    data.emplace("listingId", std::move(listingId));
    auto pending = callForObject(functions, "joinMatch", std::move(data));
    engine::ValueMap result = co_await pending;
    co_return JoinResult::fromMap(result);
}

// A callable whose result object is not read.
engine::Future<void> callIgnoringResult(app::firebase::FirebaseFunctions* functions,
                                        std::string name, std::string key, std::string id) {
    engine::ValueMap data;
    data.emplace(std::move(key), std::move(id));
    auto pending = callForObject(functions, std::move(name), std::move(data));
    co_await pending;
}

}  // namespace

FunctionsMatchRepository::FunctionsMatchRepository(app::firebase::FirebaseFirestore firestore,
                                                   app::firebase::FirebaseFunctions& functions)
    : firestore_(std::move(firestore)), functions_(&functions) {}

engine::Stream<std::vector<Match>> FunctionsMatchRepository::watchMyMatches(std::string uid) {
    return firestore_.collection("matches")
        .whereArrayContains("memberUids", uid)
        .snapshots()
        .map(keepingReadable<Match>(unreadableMatches_, openMatchesOf));
}

engine::Stream<std::vector<MatchRequest>> FunctionsMatchRepository::watchRequestsForMe(
    std::string uid) {
    return firestore_.collection("matchRequests")
        .whereEqualTo("posterUid", uid)
        .whereEqualTo("status", "pending")
        .snapshots()
        .map(keepingReadable<MatchRequest>(unreadableRequests_, requestsOf));
}

engine::Future<JoinResult> FunctionsMatchRepository::joinMatch(std::string listingId) {
    return joinThrough(functions_, std::move(listingId));
}

engine::Future<void> FunctionsMatchRepository::leaveMatch(std::string matchId) {
    return callIgnoringResult(functions_, "leaveMatch", "matchId", std::move(matchId));
}

engine::Future<void> FunctionsMatchRepository::approveMatch(std::string requestId) {
    return callIgnoringResult(functions_, "approveMatch", "requestId", std::move(requestId));
}

engine::Future<void> FunctionsMatchRepository::denyMatch(std::string requestId) {
    return callIgnoringResult(functions_, "denyMatch", "requestId", std::move(requestId));
}

engine::Future<void> FunctionsMatchRepository::freeAbsentSeats(std::string matchId) {
    return callIgnoringResult(functions_, "freeAbsentSeats", "matchId", std::move(matchId));
}

engine::Future<void> FunctionsMatchRepository::relistMatch(std::string listingId) {
    return callIgnoringResult(functions_, "relistMatch", "listingId", std::move(listingId));
}

}  // namespace veltrakin::matchmaking
