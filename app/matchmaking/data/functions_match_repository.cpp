// g++ 12 reports a false maybe-uninitialized inside std::variant of the
// stream events of record lists.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include "app/matchmaking/data/functions_match_repository.h"

#include <algorithm>
#include <functional>

#include "app/diagnostics/diag_log.h"
#include "app/matchmaking/data/callable_exception.h"
#include "app/matchmaking/data/callable_result.h"
#include "app/matchmaking/data/lost_answer_reads.h"
#include "app/matchmaking/data/snapshot_records.h"
#include "app/matchmaking/data/unreadable_document_log.h"

namespace veltrakin::matchmaking {
namespace {

using app::firebase::FirebaseFirestore;
using app::firebase::QuerySnapshot;

// After a lost answer: the result the back end would have answered, read
// from what it holds; none when it did not do it (or that cannot be read).
using AfterLostAnswer = std::function<engine::Future<std::optional<engine::ValueMap>>()>;

// Calls the function once. When its answer is lost on the way, what the back
// end holds decides: done gives the result read, not done the failure.
engine::Future<engine::ValueMap> callTelling(app::firebase::FirebaseFunctions* functions,
                                             std::string name, engine::ValueMap data,
                                             AfterLostAnswer afterLost) {
    std::exception_ptr failure;
    try {
        auto pending = callForObject(functions, name, std::move(data));
        engine::ValueMap result = co_await pending;
        co_return result;
    } catch (const UnansweredCallException&) {
        failure = std::current_exception();
    }
    auto reading = afterLost();
    std::optional<engine::ValueMap> done = co_await reading;
    if (!done) {
        app::DiagLog::log("fn", name + " unanswered; not done");
        std::rethrow_exception(failure);
    }
    app::DiagLog::log("fn", name + " unanswered; done");
    co_return *done;
}

std::optional<std::string> uidOf(app::firebase::FirebaseAuth* auth) {
    auto user = auth->currentUser();
    return user ? std::optional<std::string>(user->uid()) : std::nullopt;
}

// The player's request that now has the status ("approved", "denied").
engine::Future<std::optional<engine::ValueMap>> requestDecided(FirebaseFirestore firestore,
                                                               std::optional<std::string> uid,
                                                               std::string requestId,
                                                               std::string status) {
    if (!uid) {
        co_return std::nullopt;
    }
    auto read = readOnce(firestore.collection("matchRequests")
                             .whereEqualTo("posterUid", *uid)
                             .whereEqualTo("status", std::move(status)),
                         "the player's requests");
    std::optional<QuerySnapshot> snapshot = co_await read;
    if (!snapshot || idsOf(*snapshot).count(requestId) == 0) {
        co_return std::nullopt;
    }
    co_return engine::ValueMap{};
}

// The player's sessions as read once; none when nobody is signed in or they
// cannot be read.
engine::Future<std::optional<QuerySnapshot>> sessionsOf(FirebaseFirestore firestore,
                                                        std::optional<std::string> uid) {
    if (!uid) {
        co_return std::nullopt;
    }
    auto read = readOnce(firestore.collection("matches").whereArrayContains("memberUids", *uid),
                         "the player's sessions");
    co_return co_await read;
}

// A join the back end made: the player holds a seat in an open session of
// the beacon (a request sent is not the requester's to read).
engine::Future<std::optional<engine::ValueMap>> seatTaken(FirebaseFirestore firestore,
                                                          std::optional<std::string> uid,
                                                          std::string listingId) {
    auto read = sessionsOf(firestore, uid);
    std::optional<QuerySnapshot> snapshot = co_await read;
    if (!snapshot) {
        co_return std::nullopt;
    }
    for (const Match& match : openMatchesOf(*snapshot).records) {
        const auto& members = match.memberUids;
        if (match.listingId == listingId &&
            std::find(members.begin(), members.end(), *uid) != members.end()) {
            engine::ValueMap result;
            result.emplace("outcome", "channelReady");
            result.emplace("voiceChannelId", match.voiceChannelId);
            co_return result;
        }
    }
    co_return std::nullopt;
}

// A leave the back end made: the session is no longer an open one of the
// player's.
engine::Future<std::optional<engine::ValueMap>> sessionLeft(FirebaseFirestore firestore,
                                                            std::optional<std::string> uid,
                                                            std::string matchId) {
    auto read = sessionsOf(firestore, uid);
    std::optional<QuerySnapshot> snapshot = co_await read;
    if (!snapshot) {
        co_return std::nullopt;
    }
    for (const auto& doc : snapshot->docs) {
        if (doc.id() != matchId) {
            continue;
        }
        std::optional<std::string> status;
        try {
            status = Match::fromMap(doc.id(), doc.data()).status;
        } catch (const std::exception&) {
            co_return std::nullopt;  // unreadable: what it holds is not known
        }
        if (*status == "open") {
            co_return std::nullopt;
        }
    }
    co_return engine::ValueMap{};
}

// A re-list the back end made: the player's beacon recruits.
engine::Future<std::optional<engine::ValueMap>> beaconRecruits(FirebaseFirestore firestore,
                                                               std::optional<std::string> uid,
                                                               std::string listingId) {
    if (!uid) {
        co_return std::nullopt;
    }
    auto read = readOnce(firestore.collection("listings")
                             .whereEqualTo("status", "recruiting")
                             .whereEqualTo("posterUid", *uid),
                         "the player's beacons");
    std::optional<QuerySnapshot> snapshot = co_await read;
    if (!snapshot || idsOf(*snapshot).count(listingId) == 0) {
        co_return std::nullopt;
    }
    co_return engine::ValueMap{};
}

engine::ValueMap dataOf(std::string key, std::string id) {
    engine::ValueMap data;
    data.emplace(std::move(key), std::move(id));
    return data;
}

engine::Future<JoinResult> joinThrough(app::firebase::FirebaseFunctions* functions,
                                       AfterLostAnswer afterLost, std::string listingId) {
    auto pending = callTelling(functions, "joinMatch", dataOf("listingId", std::move(listingId)),
                               std::move(afterLost));
    engine::ValueMap result = co_await pending;
    co_return JoinResult::fromMap(result);
}

// A callable whose result object is not read.
engine::Future<void> callIgnoringResult(app::firebase::FirebaseFunctions* functions,
                                        std::string name, engine::ValueMap data,
                                        AfterLostAnswer afterLost) {
    auto pending = callTelling(functions, std::move(name), std::move(data), std::move(afterLost));
    co_await pending;
}

// An operation whose outcome is not read back after a lost answer.
AfterLostAnswer notRead() {
    return [] { return engine::makeReadyFuture(std::optional<engine::ValueMap>()); };
}

}  // namespace

FunctionsMatchRepository::FunctionsMatchRepository(app::firebase::FirebaseFirestore firestore,
                                                   app::firebase::FirebaseFunctions& functions,
                                                   app::firebase::FirebaseAuth& auth)
    : firestore_(std::move(firestore)), functions_(&functions), auth_(&auth) {}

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
    AfterLostAnswer seated = [firestore = firestore_, uid = uidOf(auth_), listingId] {
        return seatTaken(firestore, uid, listingId);
    };
    return joinThrough(functions_, std::move(seated), std::move(listingId));
}

engine::Future<void> FunctionsMatchRepository::leaveMatch(std::string matchId) {
    AfterLostAnswer left = [firestore = firestore_, uid = uidOf(auth_), matchId] {
        return sessionLeft(firestore, uid, matchId);
    };
    return callIgnoringResult(functions_, "leaveMatch", dataOf("matchId", std::move(matchId)),
                              std::move(left));
}

engine::Future<void> FunctionsMatchRepository::approveMatch(std::string requestId) {
    AfterLostAnswer approved = [firestore = firestore_, uid = uidOf(auth_), requestId] {
        return requestDecided(firestore, uid, requestId, "approved");
    };
    return callIgnoringResult(functions_, "approveMatch", dataOf("requestId", std::move(requestId)),
                              std::move(approved));
}

engine::Future<void> FunctionsMatchRepository::denyMatch(std::string requestId) {
    AfterLostAnswer denied = [firestore = firestore_, uid = uidOf(auth_), requestId] {
        return requestDecided(firestore, uid, requestId, "denied");
    };
    return callIgnoringResult(functions_, "denyMatch", dataOf("requestId", std::move(requestId)),
                              std::move(denied));
}

engine::Future<void> FunctionsMatchRepository::freeAbsentSeats(std::string matchId) {
    // Freeing the seats again frees nothing more: its outcome is not read back.
    return callIgnoringResult(functions_, "freeAbsentSeats", dataOf("matchId", std::move(matchId)),
                              notRead());
}

engine::Future<void> FunctionsMatchRepository::relistMatch(std::string listingId) {
    AfterLostAnswer relisted = [firestore = firestore_, uid = uidOf(auth_), listingId] {
        return beaconRecruits(firestore, uid, listingId);
    };
    return callIgnoringResult(functions_, "relistMatch", dataOf("listingId", std::move(listingId)),
                              std::move(relisted));
}

}  // namespace veltrakin::matchmaking
