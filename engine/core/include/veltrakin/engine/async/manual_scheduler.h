// A scheduler on virtual time for tests: nothing runs until the test turns
// the loop, and timers fire when the test advances the clock.
#pragma once

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <utility>

#include "veltrakin/engine/async/scheduler.h"

namespace veltrakin::engine {

class ManualScheduler : public Scheduler {
  public:
    // The virtual clock starts at the given instant (2025-01-01T00:00:00Z by default).
    explicit ManualScheduler(
        Clock::time_point start = Clock::time_point(std::chrono::seconds(1735689600)));
    ~ManualScheduler() override;

    void post(Task task) override;
    void postFromAnyThread(Task task) override;
    TimerId startTimer(Duration delay, Task task) override;
    void cancelTimer(TimerId id) override;
    Clock::time_point now() const override { return now_; }

    // Runs queued tasks (and tasks they queue) until none is left; returns the
    // number run. Timers due at the current time count as queued.
    std::size_t runUntilIdle();
    // Moves the clock forward, firing each timer at its own due time, in order.
    void advance(Duration by);
    // Advances to the next timer's due time and runs it; false when none.
    bool runNextTimer();
    // Waits in real time (up to the limit) until a worker thread posts a task,
    // then runs everything queued. Returns false on time-out. For tests whose
    // adapters finish work on other threads (sockets, gRPC).
    bool waitForPosts(std::chrono::milliseconds limit = std::chrono::seconds(10));
    // Turns the loop until the predicate holds, waiting for worker posts and
    // never advancing virtual time; false when the real-time limit passed.
    bool runUntil(const std::function<bool()>& done,
                  std::chrono::milliseconds limit = std::chrono::seconds(10));

    std::size_t pendingTimers() const { return timers_.size(); }
    bool idle() const;

  private:
    void drainForeign();
    bool runDueTimer();

    Clock::time_point now_;
    std::deque<Task> queue_;
    // Ordered by due time, then by start order.
    std::map<std::pair<Clock::time_point, TimerId>, Task> timers_;
    std::map<TimerId, Clock::time_point> timerDue_;
    TimerId nextTimer_ = 1;

    mutable std::mutex foreignMutex_;
    std::condition_variable foreignPosted_;
    std::deque<Task> foreign_;
};

}  // namespace veltrakin::engine
