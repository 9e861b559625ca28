/*
 * Checks the age texts at each boundary in the four languages, that the loop-clock form follows
 * the scheduler's clock, and that ageTextLastsFor ends exactly where the text changes. The
 * parameterised suites build a stamp as now minus an age, with cases on either side of 45 s, 60
 * min and 24 h. The last test puts now between two milliseconds and uses stamps far from now, to
 * reach the floored and overflow paths.
 */
#include <gtest/gtest.h>

#include "app/util/format.h"
#include "veltrakin/engine/async/manual_scheduler.h"

namespace veltrakin::app {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::system_clock;

// One age and the text expected for it in each language.
struct AgeCase {
    Clock::duration age;
    const char* en;
    const char* de;
    const char* fr;
    const char* es;
};

class RelativeFromNow : public ::testing::TestWithParam<AgeCase> {};

TEST_P(RelativeFromNow, WritesTheAgeInEachLanguage) {
    engine::ManualScheduler loop;
    // Makes loop the current scheduler for this scope, so the one-argument relativeFromNow reads
    // loop.now().
    engine::ScopedScheduler scoped(loop);
    const auto& c = GetParam();
    // The age is exact only as long as the clock does not move before relativeFromNow reads it;
    // this test never advances it.
    const auto stamp = loop.now() - c.age;
    EXPECT_EQ(relativeFromNow(lookupL("en"), stamp), c.en);
    EXPECT_EQ(relativeFromNow(lookupL("de"), stamp), c.de);
    EXPECT_EQ(relativeFromNow(lookupL("fr"), stamp), c.fr);
    EXPECT_EQ(relativeFromNow(lookupL("es"), stamp), c.es);
}

// 44 900 ms and 45 s bracket the just-now boundary, 59 min 59 s and 60 min the hour, 23 h 59 min
// and 24 h the day; 45 s shows that minutes start at 0.
INSTANTIATE_TEST_SUITE_P(
    Boundaries, RelativeFromNow,
    ::testing::Values(AgeCase{44900ms, "just now", "gerade eben", "à l'instant", "ahora mismo"},
                      AgeCase{45s, "0 min ago", "vor 0 Min.", "il y a 0 min", "hace 0 min"},
                      AgeCase{59min + 59s, "59 min ago", "vor 59 Min.", "il y a 59 min",
                              "hace 59 min"},
                      AgeCase{60min, "1 h ago", "vor 1 Std.", "il y a 1 h", "hace 1 h"},
                      AgeCase{23h + 59min, "23 h ago", "vor 23 Std.", "il y a 23 h", "hace 23 h"},
                      AgeCase{24h, "1 d ago", "vor 1 Tg.", "il y a 1 j", "hace 1 d"},
                      AgeCase{400 * 24h, "400 d ago", "vor 400 Tg.", "il y a 400 j", "hace 400 d"},
                      // A time stamp in the future (clock skew) counts as just now.
                      AgeCase{-3h, "just now", "gerade eben", "à l'instant", "ahora mismo"}));

TEST(RelativeFromNowClock, FollowsTheLoopsClock) {
    engine::ManualScheduler loop;
    engine::ScopedScheduler scoped(loop);
    const auto stamp = loop.now();
    // Only this advance makes the age five minutes, as the stamp was taken before it.
    loop.advance(std::chrono::minutes(5));
    EXPECT_EQ(relativeFromNow(lookupL("en"), stamp), "5 min ago");
}

struct LastsCase {
    Clock::duration age;
    std::chrono::microseconds lasts;
};

class AgeTextLastsFor : public ::testing::TestWithParam<LastsCase> {};

// The text holds until just before the moment given and changes at it.
TEST_P(AgeTextLastsFor, EndsWhereTheTextChanges) {
    const auto& c = GetParam();
    // now falls on a whole second, so flooring the stamp to milliseconds loses nothing for these
    // ages.
    const Clock::time_point now(std::chrono::seconds(1735689600));
    const auto stamp = std::chrono::floor<std::chrono::milliseconds>(now - c.age);
    const auto lasts = ageTextLastsFor(stamp, now);
    EXPECT_EQ(lasts, c.lasts);
    const auto& en = lookupL("en");
    const auto shown = relativeFromNow(en, stamp, now);
    // The same text one microsecond before the end and a different one at it: the wait is neither
    // too short nor too long.
    EXPECT_EQ(relativeFromNow(en, stamp, now + lasts - 1us), shown);
    EXPECT_NE(relativeFromNow(en, stamp, now + lasts), shown);
}

// 400 d 5 h uses the day unit and is 5 h into it, so 19 h remain; -3 h waits 3 h until age 0 plus
// 45 s.
INSTANTIATE_TEST_SUITE_P(Boundaries, AgeTextLastsFor,
                         ::testing::Values(LastsCase{0s, 45s}, LastsCase{44900ms, 100ms},
                                           LastsCase{-3h, 3h + 45s}, LastsCase{45s, 15s},
                                           LastsCase{14min + 12s, 48s}, LastsCase{59min + 59s, 1s},
                                           LastsCase{60min, 1h}, LastsCase{23h + 59min, 1min},
                                           LastsCase{24h, 24h}, LastsCase{400 * 24h + 5h, 19h}));

// A current time between two milliseconds keeps the same boundaries, and a
// stamp too far from now for the clock's own time points still gives a wait
// the loop can arm.
TEST(AgeTextLastsForMillis, AgreesWithTheTextAndHoldsFarStamps) {
    using Millis = std::chrono::sys_time<std::chrono::milliseconds>;
    // 250 µs past a millisecond, so ageTextLastsFor must take off the sub-millisecond part.
    const Clock::time_point now(std::chrono::seconds(1735689600) + 250us);
    const auto& en = lookupL("en");
    const Millis nowMillis = std::chrono::floor<std::chrono::milliseconds>(now);
    const std::chrono::milliseconds ages[] = {0ms, 44900ms, -3h, 14min + 12s, 24h, 400 * 24h + 5h};
    for (const auto age : ages) {
        const Millis stamp = nowMillis - age;
        const auto lasts = ageTextLastsFor(stamp, now);
        const auto shown = relativeFromNow(en, stamp, now);
        EXPECT_EQ(relativeFromNow(en, stamp, now + lasts - 1us), shown) << age.count();
        EXPECT_NE(relativeFromNow(en, stamp, now + lasts), shown) << age.count();
    }
    // These stamps lie far from now, yet their difference from now still fits in int64: the past
    // one takes the day branch and the future one keeps the one-day cap, so each wait lies between
    // zero and 24 h.
    for (const std::int64_t far : {8'640'000'000'000'000LL, -8'640'000'000'000'000LL}) {
        const auto lasts = ageTextLastsFor(Millis(std::chrono::milliseconds(far)), now);
        EXPECT_GT(lasts, 0us) << far;
        EXPECT_LE(lasts, 24h) << far;
    }
}

}  // namespace
}  // namespace veltrakin::app
