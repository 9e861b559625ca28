// The throttle of repeated reports on a clock the test sets.
#include "app/matchmaking/report_throttle.h"

#include <gtest/gtest.h>

namespace veltrakin::matchmaking {
namespace {

using namespace std::chrono_literals;

TEST(ReportThrottle, OneLinePerIntervalWithTheCountHeldBack) {
    const ReportThrottle::Clock::time_point start(1000s);
    struct Step {
        std::chrono::milliseconds at;
        std::optional<std::string> written;
    } const steps[] = {
        {0ms, "e"},                     // the first passes at once
        {1ms, std::nullopt},            // a burst is held back
        {5s, std::nullopt},             //
        {9999ms, std::nullopt},         //
        {10s, "e (3 more held back)"},  // the interval is over
        {25s, "e"},                     // nothing was held back since
        {26s, std::nullopt},            //
        {36s, "e (1 more held back)"},  //
    };
    ReportThrottle throttle(10s);
    for (const auto& step : steps) {
        SCOPED_TRACE(step.at.count());
        EXPECT_EQ(throttle.pass("e", start + step.at), step.written);
    }
}

}  // namespace
}  // namespace veltrakin::matchmaking
