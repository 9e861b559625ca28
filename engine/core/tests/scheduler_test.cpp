/*
 * Tests ManualScheduler timers in virtual time and posts from worker threads, then QtScheduler on
 * a real QCoreApplication loop. Each test builds its own loop and makes it current for its
 * duration. The Qt tests quit the application from a timer so that exec() returns and the results
 * can be checked.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <thread>

#include "route_capture.h"
#include "veltrakin/engine/async/manual_scheduler.h"
#include "veltrakin/engine/async/qt_scheduler.h"

namespace veltrakin::engine {
namespace {

using namespace std::chrono_literals;

// Expected order: due time first, then start order for equal due times (1 before 11 at 100 ms).
// The cancelled 200 ms timer never fires, and the clock advances the full six hours.
TEST(ManualSchedulerTest, TimersFireAtTheirOwnTimeInOrder) {
    ManualScheduler loop;
    ScopedScheduler scope(loop);
    auto t0 = loop.now();
    std::vector<std::pair<int, long>> fired;
    // Builds a callback that records its tag with the elapsed whole milliseconds at the moment it
    // fires.
    auto at = [&](int tag) {
        return [&, tag] { fired.emplace_back(tag, static_cast<long>((loop.now() - t0) / 1ms)); };
    };
    loop.startTimer(300ms, at(3));
    loop.startTimer(100ms, at(1));
    auto cancelled = loop.startTimer(200ms, at(2));
    loop.startTimer(100ms, at(11));  // same due time: start order
    loop.cancelTimer(cancelled);
    loop.advance(6h);
    EXPECT_EQ(fired, (std::vector<std::pair<int, long>>{{1, 100}, {11, 100}, {3, 300}}));
    EXPECT_EQ(loop.now() - t0, 6h);
}

// The inner delay counts from the firing time (2 s), not from the start of advance, so it fires at
// 4000 ms.
TEST(ManualSchedulerTest, TimerStartedByTimerUsesTheFiringTime) {
    ManualScheduler loop;
    ScopedScheduler scope(loop);
    auto t0 = loop.now();
    long second = -1;
    loop.startTimer(2s, [&] {
        loop.startTimer(2s, [&] { second = static_cast<long>((loop.now() - t0) / 1ms); });
    });
    loop.advance(90s);
    EXPECT_EQ(second, 4000);
}

TEST(ManualSchedulerTest, WorkerThreadPostsReachTheLoop) {
    ManualScheduler loop;
    ScopedScheduler scope(loop);
    int got = 0;
    // The post comes from another thread; the test expects runUntil to return true once the posted
    // task has set got to 42.
    std::thread worker([&] { loop.postFromAnyThread([&] { got = 42; }); });
    EXPECT_TRUE(loop.runUntil([&] { return got == 42; }));
    worker.join();
}

// Expected on the Qt loop: posted tasks run in post order, and a throwing task is routed under
// "zone" while the loop goes on. The cancelled 0 ms timer never fires, the worker's post runs
// after earlier posts, and the 1 ms timer quits the loop.
TEST(QtSchedulerTest, TasksAndTimersRunOnQtLoopAndErrorsAreRouted) {
    int argc = 0;
    QCoreApplication app(argc, nullptr);
    QtScheduler loop;
    ScopedScheduler scope(loop);
    veltrakin::testing::RouteCapture route;
    std::vector<std::string> seen;
    loop.post([&] { seen.push_back("task"); });
    loop.post([] { throw std::runtime_error("task failed"); });
    auto dropped = loop.startTimer(0ms, [&] { seen.push_back("cancelled"); });
    loop.cancelTimer(dropped);
    std::thread worker([&] { loop.postFromAnyThread([&] { seen.push_back("worker"); }); });
    worker.join();
    loop.startTimer(1ms, [&] {
        seen.push_back("timer");
        QCoreApplication::quit();
    });
    QCoreApplication::exec();
    EXPECT_EQ(seen, (std::vector<std::string>{"task", "worker", "timer"}));
    ASSERT_EQ(route.entries.size(), 1u);
    EXPECT_EQ(route.entries[0].tag, "zone");
}

// A QTimer's interval is an int of milliseconds: a longer delay must neither
// wrap into a short one nor into a negative one that never starts.
TEST(QtSchedulerTest, DelaysBeyondTheTimersRangeDoNotFireEarly) {
    int argc = 0;
    QCoreApplication app(argc, nullptr);
    QtScheduler loop;
    ScopedScheduler scope(loop);
    // 2^32, so 2^32 + 1 cut to 32 bits gives 1, and 2^31 gives the most negative int. Thirty days
    // is 2,592,000,000 ms, above the int maximum of 2,147,483,647.
    constexpr std::int64_t kIntRange = std::int64_t{1} << 32;
    const Scheduler::Duration delays[] = {
        Scheduler::Duration(kIntRange + 1),      // wraps to 1 ms
        Scheduler::Duration(2 * kIntRange + 5),  // wraps to 5 ms
        Scheduler::Duration(kIntRange / 2),      // wraps to a negative interval
        std::chrono::duration_cast<Scheduler::Duration>(std::chrono::days(30)),
        Scheduler::Duration::max(),
    };
    std::vector<std::int64_t> early;
    for (auto delay : delays) {
        loop.startTimer(delay, [&early, delay] { early.push_back(delay.count()); });
    }
    // Any long timer that fired early would have been recorded within these 50 ms.
    loop.startTimer(50ms, [] { QCoreApplication::quit(); });
    QCoreApplication::exec();
    EXPECT_TRUE(early.empty()) << early.size() << " long timers fired at once, the first of "
                               << (early.empty() ? 0 : early[0]) << " ms";
}

}  // namespace
}  // namespace veltrakin::engine
