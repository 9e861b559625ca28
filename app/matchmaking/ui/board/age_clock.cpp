#include "app/matchmaking/ui/board/age_clock.h"

#include <utility>

namespace veltrakin::matchmaking {

AgeClock::AgeClock(std::function<void()> onTick, std::chrono::milliseconds every)
    : loop_(engine::Scheduler::current()), onTick_(std::move(onTick)), every_(every) {
    arm();
}

AgeClock::~AgeClock() {
    loop_.cancelTimer(timer_);
}

void AgeClock::arm() {
    timer_ = loop_.startTimer(every_, [this] {
        arm();
        // A copy: the owner may go within its own call.
        const std::function<void()> tick = onTick_;
        tick();
    });
}

}  // namespace veltrakin::matchmaking
