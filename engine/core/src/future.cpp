/*
 * Settles a void future when the current scheduler's timer fires after the given duration.
 */
#include "veltrakin/engine/async/future.h"

namespace veltrakin::engine {

Future<void> delay(Scheduler::Duration duration) {
    Promise<void> promise;
    Scheduler::current().startTimer(duration, [promise] { promise.setValue(); });
    return promise.future();
}

}  // namespace veltrakin::engine
