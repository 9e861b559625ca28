#include "app/matchmaking/ui/board/age_clock.h"

#include <algorithm>
#include <utility>

#include "app/matchmaking/loop_now.h"
#include "app/util/format.h"

namespace veltrakin::matchmaking {

std::chrono::milliseconds untilAnAgeChanges(const std::vector<Instant>& shown, Instant now,
                                            std::chrono::milliseconds longest) {
    std::chrono::microseconds first = longest;
    for (const Instant& stamp : shown) {
        first = std::min(first, app::ageTextLastsFor(stamp, now));
    }
    // Rounded up: at the timer's moment the new text is already due.
    return std::max(std::chrono::ceil<std::chrono::milliseconds>(first),
                    std::chrono::milliseconds(1));
}

AgeClock::AgeClock(Shown shown, std::function<void()> onTick)
    : loop_(engine::Scheduler::current()), shown_(std::move(shown)), onTick_(std::move(onTick)) {
    arm();
}

AgeClock::~AgeClock() {
    loop_.cancelTimer(timer_);
}

void AgeClock::reschedule() {
    loop_.cancelTimer(timer_);
    arm();
}

void AgeClock::arm() {
    timer_ = loop_.startTimer(untilAnAgeChanges(shown_(), loopNow(), kLongest), [this] {
        arm();
        // A copy: the owner may go within its own call.
        const std::function<void()> tick = onTick_;
        tick();
    });
}

}  // namespace veltrakin::matchmaking
