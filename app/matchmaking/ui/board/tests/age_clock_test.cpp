// The clock of the shown ages on virtual time: it calls its owner at the
// moment an age's text changes, not a minute after some other moment.
#include "app/matchmaking/ui/board/age_clock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/l10n/l.h"
#include "app/matchmaking/loop_now.h"
#include "app/util/format.h"
#include "veltrakin/engine/async/manual_scheduler.h"

namespace veltrakin::matchmaking {
namespace {

using namespace std::chrono_literals;

class AgeClockTest : public ::testing::Test {
  protected:
    // The clock over `shown`, recording the first stamp's text at each tick.
    void startClock() {
        clock_ = std::make_unique<AgeClock>([this] { return shown_; },
                                            [this] {
                                                texts_.push_back(app::relativeFromNow(
                                                    app::lookupL("en"), shown_.front(), loopNow()));
                                            });
    }

    engine::ManualScheduler loop_;
    engine::ScopedScheduler scoped_{loop_};
    std::vector<Instant> shown_;
    std::vector<std::string> texts_;
    std::unique_ptr<AgeClock> clock_;
};

TEST_F(AgeClockTest, TicksAtTheShownAgesOwnMinute) {
    // 14 minutes 12 seconds old: "14 min ago" until 48 s from now.
    shown_ = {loopNow() - 14min - 12s};
    startClock();
    loop_.advance(47999ms);
    EXPECT_TRUE(texts_.empty());
    loop_.advance(1ms);
    EXPECT_EQ(texts_, std::vector<std::string>{"15 min ago"});
    loop_.advance(59999ms);
    EXPECT_EQ(texts_.size(), 1u);
    loop_.advance(1ms);
    EXPECT_EQ(texts_.back(), "16 min ago");
}

TEST_F(AgeClockTest, TheFirstOfSeveralAgesAndOneShownLaterEachAtTheirMoment) {
    const Instant start = loopNow();
    shown_ = {start - 30s, start - 2min - 50s};
    startClock();
    // The second stamp turns "3 min ago" 10 s from now, the first leaves
    // "just now" 15 s from now.
    loop_.advance(10s);
    EXPECT_EQ(texts_.size(), 1u);
    loop_.advance(5s);
    EXPECT_EQ(texts_.size(), 2u);
    EXPECT_EQ(texts_.back(), "0 min ago");

    // A beacon shown from now on, 5 min 58 s old: its own minute in 2 s.
    shown_.push_back(loopNow() - 5min - 58s);
    clock_->reschedule();
    const std::size_t before = texts_.size();
    loop_.advance(2s);
    EXPECT_EQ(texts_.size(), before + 1);
}

TEST_F(AgeClockTest, HoursAndDaysWaitAMinuteAtMost) {
    // "2 h ago" for another 50 minutes, but the clock looks every minute, so
    // a jump of the loop's clock is caught up within one.
    shown_ = {loopNow() - 2h - 10min};
    startClock();
    loop_.advance(59999ms);
    EXPECT_TRUE(texts_.empty());
    loop_.advance(1ms);
    EXPECT_EQ(texts_.size(), 1u);
    EXPECT_EQ(untilAnAgeChanges({}, loopNow(), AgeClock::kLongest), AgeClock::kLongest);
}

TEST_F(AgeClockTest, NoTickAfterItsEnd) {
    shown_ = {loopNow()};
    startClock();
    clock_.reset();
    loop_.advance(10min);
    EXPECT_TRUE(texts_.empty());
}

}  // namespace
}  // namespace veltrakin::matchmaking
