// Calls its owner back at a fixed interval (a minute unless told) on the
// loop's timers, so that the ages a view shows ("4 min ago") follow the
// clock. The timers stop with the object.
#pragma once

#include <chrono>
#include <functional>

#include "veltrakin/engine/async/scheduler.h"

namespace veltrakin::matchmaking {

class AgeClock {
  public:
    static constexpr std::chrono::milliseconds kEvery = std::chrono::minutes(1);

    explicit AgeClock(std::function<void()> onTick, std::chrono::milliseconds every = kEvery);
    ~AgeClock();
    AgeClock(const AgeClock&) = delete;
    AgeClock& operator=(const AgeClock&) = delete;

  private:
    void arm();

    engine::Scheduler& loop_;
    std::function<void()> onTick_;
    std::chrono::milliseconds every_;
    engine::Scheduler::TimerId timer_ = 0;
};

}  // namespace veltrakin::matchmaking
