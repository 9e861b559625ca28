/*
 * A loop driven by explicit calls: tasks posted on its thread go to queue_, tasks from other
 * threads go to foreign_ under a mutex and are moved over at each step, and timers sit ordered by
 * (due time, id) with timerDue_ mapping an id back to its key. Loop time moves only through
 * advance and runNextTimer. runUntilIdle runs every queued task before any due timer, and each
 * task runs guarded, so one that throws is reported and the loop goes on.
 */
#include "veltrakin/engine/async/manual_scheduler.h"

#include "veltrakin/engine/async/error_route.h"

namespace veltrakin::engine {

ManualScheduler::ManualScheduler(Clock::time_point start) : now_(start) {}

ManualScheduler::~ManualScheduler() {
    // Tasks and timers still queued hold promises; dropping them here, while
    // this loop is still current, lets them settle without another loop.
    timers_.clear();
    queue_.clear();
}

void ManualScheduler::post(Task task) {
    queue_.push_back(std::move(task));
}

void ManualScheduler::postFromAnyThread(Task task) {
    {
        std::lock_guard lock(foreignMutex_);
        foreign_.push_back(std::move(task));
    }
    foreignPosted_.notify_all();
}

Scheduler::TimerId ManualScheduler::startTimer(Duration delay, Task task) {
    // Clamping means a negative delay is due at once and fires on the next runUntilIdle.
    if (delay < Duration::zero()) {
        delay = Duration::zero();
    }
    TimerId id = nextTimer_++;
    auto due = now_ + delay;
    // Pairing the due time with the increasing id makes timers due at the same instant fire in the
    // order they were started.
    timers_.emplace(std::make_pair(due, id), std::move(task));
    timerDue_.emplace(id, due);
    return id;
}

void ManualScheduler::cancelTimer(TimerId id) {
    auto it = timerDue_.find(id);
    if (it == timerDue_.end()) {
        return;
    }
    auto node = timers_.extract(std::make_pair(it->second, id));
    timerDue_.erase(it);
    // The task (and what it holds) goes once the map no longer refers to it.
}

void ManualScheduler::drainForeign() {
    std::deque<Task> moved;
    {
        std::lock_guard lock(foreignMutex_);
        moved.swap(foreign_);
    }
    for (auto& task : moved) {
        queue_.push_back(std::move(task));
    }
}

bool ManualScheduler::runDueTimer() {
    // Only one timer runs per call, and the caller drains the queue before asking again, so tasks
    // a timer posts run before any later timer, even one already due.
    if (timers_.empty() || timers_.begin()->first.first > now_) {
        return false;
    }
    auto node = timers_.extract(timers_.begin());
    // The timer leaves both maps before its task runs, so cancelling it from inside that task does
    // nothing.
    timerDue_.erase(node.key().second);
    runGuarded(kZoneTag, node.mapped());
    return true;
}

std::size_t ManualScheduler::runUntilIdle() {
    std::size_t ran = 0;
    for (;;) {
        drainForeign();
        if (!queue_.empty()) {
            Task task = std::move(queue_.front());
            queue_.pop_front();
            runGuarded(kZoneTag, task);
            ++ran;
            continue;
        }
        if (runDueTimer()) {
            ++ran;
            continue;
        }
        return ran;
    }
}

void ManualScheduler::advance(Duration by) {
    auto target = now_ + by;
    runUntilIdle();
    while (!timers_.empty() && timers_.begin()->first.first <= target) {
        // Time steps to each due timer in turn; max keeps it from going backwards for overdue
        // ones. Example: at now 0 with timers due at 5 and 20, advance(10) runs the first at now
        // 5, then sets now to 10 and leaves the second pending.
        now_ = std::max(now_, timers_.begin()->first.first);
        runUntilIdle();
    }
    now_ = target;
    runUntilIdle();
}

bool ManualScheduler::runNextTimer() {
    runUntilIdle();
    if (timers_.empty()) {
        return false;
    }
    // Every timer due at that instant runs, not only the earliest.
    now_ = std::max(now_, timers_.begin()->first.first);
    runUntilIdle();
    return true;
}

bool ManualScheduler::idle() const {
    std::lock_guard lock(foreignMutex_);
    return queue_.empty() && foreign_.empty() &&
           (timers_.empty() || timers_.begin()->first.first > now_);
}

bool ManualScheduler::waitForPosts(std::chrono::milliseconds limit) {
    {
        std::unique_lock lock(foreignMutex_);
        // False means the limit passed without any post arriving from another thread.
        if (!foreignPosted_.wait_for(lock, limit, [this] { return !foreign_.empty(); })) {
            return false;
        }
    }
    runUntilIdle();
    return true;
}

bool ManualScheduler::runUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    runUntilIdle();
    // Loop time never moves here, so only posts from other threads can change done(); the deadline
    // is on the steady clock, not on now_.
    while (!done()) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left <= std::chrono::milliseconds::zero()) {
            return false;
        }
        waitForPosts(left);
    }
    return true;
}

}  // namespace veltrakin::engine
