// The one event loop every part of the application runs on: tasks, one-shot
// timers and the clock, behind an interface so tests drive virtual time.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace veltrakin::engine {

class Scheduler {
  public:
    using Task = std::function<void()>;
    using TimerId = std::uint64_t;
    using Clock = std::chrono::system_clock;
    using Duration = std::chrono::milliseconds;

    virtual ~Scheduler();

    // Queues a task on the loop. Loop thread only.
    virtual void post(Task task) = 0;
    // Queues a task from any thread (adapters with worker threads).
    virtual void postFromAnyThread(Task task) = 0;
    // Runs the task once after the delay; returns an id for cancelTimer.
    virtual TimerId startTimer(Duration delay, Task task) = 0;
    // Cancelling an unknown or fired timer does nothing.
    virtual void cancelTimer(TimerId id) = 0;
    // The loop's current time (virtual under a ManualScheduler).
    virtual Clock::time_point now() const = 0;

    // The loop of this process. Set by the engine at start and by tests.
    static Scheduler& current();
    static bool hasCurrent();
    static void setCurrent(Scheduler* scheduler);
};

// Milliseconds since the Unix epoch of the scheduler's clock.
std::int64_t nowMillis();

// Installs a scheduler as current for a scope, restoring the previous one.
class ScopedScheduler {
  public:
    explicit ScopedScheduler(Scheduler& scheduler);
    ~ScopedScheduler();
    ScopedScheduler(const ScopedScheduler&) = delete;
    ScopedScheduler& operator=(const ScopedScheduler&) = delete;

  private:
    Scheduler* previous_;
};

}  // namespace veltrakin::engine
