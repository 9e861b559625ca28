/*
 * Reads a query's current contents once, with a time limit, for use after a state-changing
 * callable's answer was lost. firstSnapshot shares one PendingRead between a timer on the current
 * scheduler and a snapshot listener. Whichever fires first settles the promise, and its finish()
 * stops the other. readOnce awaits that future and turns any failure into an empty result plus one
 * diagnostic line naming the read and the failure's kind. idsOf reduces a snapshot to its document
 * ids.
 */
#include "app/matchmaking/data/lost_answer_reads.h"

#include <memory>

#include "app/diagnostics/diag_log.h"
#include "app/matchmaking/error_kind.h"
#include "veltrakin/engine/async/scheduler.h"
#include "veltrakin/engine/async/stream.h"

namespace veltrakin::matchmaking {
namespace {

using app::firebase::QuerySnapshot;

// One listener waiting for its first snapshot, or for the limit.
struct PendingRead {
    engine::Promise<QuerySnapshot> promise;
    engine::Subscription subscription;
    engine::Scheduler* loop = nullptr;
    engine::Scheduler::TimerId timer = 0;

    // Safe to call from any of the four endings. A nonzero timer means the limit is still pending,
    // so it is cancelled and zeroed; the listener's subscription is cancelled and whatever cancel
    // returns is dropped.
    void finish() {
        if (timer != 0) {
            loop->cancelTimer(timer);
            timer = 0;
        }
        (void)subscription.cancel();
    }
};

engine::Future<QuerySnapshot> firstSnapshot(const app::firebase::Query& query,
                                            std::chrono::milliseconds limit) {
    auto read = std::make_shared<PendingRead>();
    read->loop = &engine::Scheduler::current();
    // The timer holds only a weak reference, so it does not by itself keep the read alive. If the
    // read is gone when the timer fires, the callback does nothing.
    std::weak_ptr<PendingRead> weak = read;
    read->timer = read->loop->startTimer(limit, [weak] {
        if (auto r = weak.lock()) {
            // Zeroed before finish() so that finish does not try to cancel the very timer that is
            // firing now.
            r->timer = 0;
            r->promise.setException(app::firebase::FirebaseFirestoreException(
                "deadline-exceeded", "No snapshot came in time."));
            r->finish();
        }
    });
    // The listener holds the read until it is cancelled.
    read->subscription = query.snapshots().listen(
        [read](const QuerySnapshot& snapshot) {
            read->promise.setValue(snapshot);
            read->finish();
        },
        [read](std::exception_ptr error) {
            read->promise.setError(std::move(error));
            read->finish();
        },
        [read] {
            // The stream completed without delivering any snapshot: this is reported as
            // "unavailable", so readOnce logs it and gives none like any other failure.
            read->promise.setException(app::firebase::FirebaseFirestoreException(
                "unavailable", "The query ended without a snapshot."));
            read->finish();
        });
    return read->promise.future();
}

}  // namespace

engine::Future<std::optional<QuerySnapshot>> readOnce(app::firebase::Query query, std::string what,
                                                      std::chrono::milliseconds limit) {
    // The exception is kept and logged after the try block. Every failure, including the
    // "deadline-exceeded" one raised by the limit's timer, ends in the same single log line and an
    // empty result.
    std::exception_ptr failed;
    try {
        auto pending = firstSnapshot(query, limit);
        QuerySnapshot snapshot = co_await pending;
        co_return snapshot;
    } catch (...) {
        failed = std::current_exception();
    }
    app::DiagLog::log("fn", "read of " + what + " failed: " + errorKind(failed));
    co_return std::nullopt;
}

// A std::set keeps the ids sorted and collapses duplicates, so two snapshots can be compared as
// sets of ids.
std::set<std::string> idsOf(const QuerySnapshot& snapshot) {
    std::set<std::string> ids;
    for (const auto& doc : snapshot.docs) {
        ids.insert(doc.id());
    }
    return ids;
}

}  // namespace veltrakin::matchmaking
