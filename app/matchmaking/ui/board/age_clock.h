// Calls its owner back whenever an age it shows ("4 min ago") reads
// differently: at the first moment one of the shown time stamps' texts
// changes (its own minute, hour or day boundary), and at least once a
// minute, on the loop's timers and the loop's clock. Every view that shows
// the same time stamp therefore changes its text at the same instant. The
// timers stop with the object.
#pragma once

#include <chrono>
#include <functional>
#include <vector>

#include "app/matchmaking/models/instant.h"
#include "veltrakin/engine/async/scheduler.h"

namespace veltrakin::matchmaking {

// How long until the first of the ages of `shown` reads differently at
// `now`, held to `longest` (also with nothing shown); never zero.
std::chrono::milliseconds untilAnAgeChanges(const std::vector<Instant>& shown, Instant now,
                                            std::chrono::milliseconds longest);

class AgeClock {
  public:
    static constexpr std::chrono::milliseconds kLongest = std::chrono::minutes(1);
    // The time stamps whose ages the owner shows now.
    using Shown = std::function<std::vector<Instant>()>;

    AgeClock(Shown shown, std::function<void()> onTick);
    ~AgeClock();
    AgeClock(const AgeClock&) = delete;
    AgeClock& operator=(const AgeClock&) = delete;

    // The owner shows other time stamps: wait for the first of those.
    void reschedule();

  private:
    void arm();

    engine::Scheduler& loop_;
    Shown shown_;
    std::function<void()> onTick_;
    engine::Scheduler::TimerId timer_ = 0;
};

}  // namespace veltrakin::matchmaking
