#include "ve/async/future.h"

namespace ve {

Future<void> delay(Scheduler::Duration duration) {
    Promise<void> promise;
    Scheduler::current().startTimer(duration, [promise] { promise.setValue(); });
    return promise.future();
}

}  // namespace ve
