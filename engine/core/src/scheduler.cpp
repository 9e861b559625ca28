/*
 * Keeps one process-wide pointer to the current scheduler, which current(), hasCurrent(),
 * setCurrent() and nowMillis() read or replace. ScopedScheduler saves the old pointer and puts it
 * back when destroyed, so scopes must end in the reverse order they began.
 */
#include "veltrakin/engine/async/scheduler.h"

#include <stdexcept>

namespace veltrakin::engine {

namespace {
Scheduler* g_current = nullptr;
}

// Clears the pointer only when this scheduler is the current one, so current() throws instead of
// handing out a reference to a destroyed object.
Scheduler::~Scheduler() {
    if (g_current == this) {
        g_current = nullptr;
    }
}

Scheduler& Scheduler::current() {
    if (!g_current) {
        throw std::logic_error("no scheduler: the loop is not running");
    }
    return *g_current;
}

bool Scheduler::hasCurrent() {
    return g_current != nullptr;
}

void Scheduler::setCurrent(Scheduler* scheduler) {
    g_current = scheduler;
}

// Throws through current() when no scheduler is set; otherwise counts whole milliseconds since the
// scheduler's own clock epoch.
std::int64_t nowMillis() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               Scheduler::current().now().time_since_epoch())
        .count();
}

ScopedScheduler::ScopedScheduler(Scheduler& scheduler) : previous_(g_current) {
    g_current = &scheduler;
}

ScopedScheduler::~ScopedScheduler() {
    g_current = previous_;
}

}  // namespace veltrakin::engine
