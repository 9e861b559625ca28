/*
 * Tests Promise, Future and coroutine behaviour against a ManualScheduler, so time moves only when
 * a test advances it. Each test runs with that loop made current, and RouteCapture records
 * whatever reaches the uncaught-error route. The tests pin down the expected behaviour:
 * continuations run as loop tasks and not inside setValue, the first completion wins, a dropped
 * promise breaks its future, and an error counts as unobserved only when nothing awaited it,
 * listened to it or ignored it.
 */
#include "veltrakin/engine/async/future.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "route_capture.h"
#include "veltrakin/engine/async/manual_scheduler.h"

namespace veltrakin::engine {
namespace {

using namespace std::chrono_literals;

// Members are destroyed in reverse order, so scope puts back the previous scheduler before loop is
// destroyed.
class FutureTest : public ::testing::Test {
  protected:
    ManualScheduler loop;
    ScopedScheduler scope{loop};
    veltrakin::testing::RouteCapture route;
};

// Continuations run in the order they were added, and only when the loop runs, even when the
// promise is already complete.
TEST_F(FutureTest, ContinuationsRunAsLoopTasksInOrder) {
    Promise<int> p;
    std::vector<std::string> seen;
    p.future().onComplete(
        [&](const Result<int>& r) { seen.push_back("a" + std::to_string(r.value())); });
    p.future().onComplete(
        [&](const Result<int>& r) { seen.push_back("b" + std::to_string(r.value())); });
    p.setValue(7);
    EXPECT_TRUE(seen.empty()) << "nothing runs inside setValue";
    loop.runUntilIdle();
    EXPECT_EQ(seen, (std::vector<std::string>{"a7", "b7"}));
    // A continuation added after completion also runs as a task.
    p.future().onComplete([&](const Result<int>&) { seen.push_back("late"); });
    EXPECT_EQ(seen.size(), 2u);
    loop.runUntilIdle();
    EXPECT_EQ(seen.back(), "late");
}

// Only the first completion counts; each later setValue or setException returns false and leaves
// the stored value as it is.
TEST_F(FutureTest, SecondCompletionIsIgnored) {
    Promise<int> p;
    EXPECT_TRUE(p.setValue(1));
    EXPECT_FALSE(p.setValue(2));
    EXPECT_FALSE(p.setException(std::runtime_error("x")));
    EXPECT_EQ(p.future().value(), 1);
}

// Destroying a promise that was never completed fails its future with BrokenPromise; ignore()
// keeps that failure off the route.
TEST_F(FutureTest, DroppedPromiseBreaksItsFuture) {
    Future<int> f;
    {
        Promise<int> p;
        f = p.future();
    }
    ASSERT_TRUE(f.failed());
    EXPECT_THROW(f.value(), BrokenPromise);
    f.ignore();
    loop.runUntilIdle();
    EXPECT_TRUE(route.entries.empty());
}

Future<int> addAfter(int a, int b, Scheduler::Duration wait) {
    co_await delay(wait);
    co_return a + b;
}

// Runs two delays one after the other; the second starts only once the first has completed, so the
// waits add up: 1000 ms plus 5000 ms.
Future<std::string> chain(std::vector<std::string>* trace) {
    trace->push_back("start");
    int x = co_await addAfter(1, 2, 1000ms);
    trace->push_back("after first " + std::to_string(x));
    int y = co_await addAfter(x, 10, 5000ms);
    trace->push_back("after second " + std::to_string(y));
    co_return "done " + std::to_string(y);
}

// At 999 ms nothing has resumed. At 1000 ms x becomes 3; the second timer is then due 5000 ms
// later, at 6000 ms, when y is 13.
TEST_F(FutureTest, CoroutineChainAcrossTimersRunsOnVirtualTime) {
    std::vector<std::string> trace;
    auto start = loop.now();
    Future<std::string> f = chain(&trace);
    EXPECT_EQ(trace, (std::vector<std::string>{"start"})) << "runs eagerly to its first await";
    loop.advance(999ms);
    EXPECT_EQ(trace.size(), 1u);
    loop.advance(1ms);
    EXPECT_EQ(trace.back(), "after first 3");
    loop.advance(4999ms);
    EXPECT_FALSE(f.isReady());
    loop.advance(1ms);
    ASSERT_TRUE(f.succeeded());
    EXPECT_EQ(f.value(), "done 13");
    EXPECT_EQ(loop.now() - start, 6000ms);
}

// The throw after the await is stored in the returned future rather than escaping to the caller.
Future<void> failAfter(Scheduler::Duration wait) {
    co_await delay(wait);
    throw std::runtime_error("boom");
}

Future<std::string> catchIt() {
    try {
        co_await failAfter(10ms);
    } catch (const std::runtime_error& e) {
        co_return std::string("caught ") + e.what();
    }
    co_return "not reached";
}

// The exception is caught by the awaiting coroutine, so it counts as observed and nothing is
// reported.
TEST_F(FutureTest, ErrorsPropagateThroughAwait) {
    auto f = catchIt();
    loop.advance(10ms);
    ASSERT_TRUE(f.succeeded());
    EXPECT_EQ(f.value(), "caught boom");
    EXPECT_TRUE(route.entries.empty());
}

// Nobody keeps or observes the returned future, so its failure is reported under the "zone" tag
// with the exception's text.
TEST_F(FutureTest, UnobservedErrorReachesTheZoneRoute) {
    failAfter(5ms);  // fire and forget
    loop.advance(5ms);
    ASSERT_EQ(route.entries.size(), 1u);
    EXPECT_EQ(route.entries[0].tag, "zone");
    EXPECT_EQ(route.entries[0].text, "boom");
}

// ignore() given before the failure still suppresses the report after the promise and its future
// are gone.
TEST_F(FutureTest, IgnoredErrorIsNotReportedEvenWhenDroppedBeforeTheCheck) {
    {
        Promise<int> p;
        p.future().ignore();
        p.setException(std::runtime_error("ignored"));
    }
    loop.runUntilIdle();
    EXPECT_TRUE(route.entries.empty());
}

TEST_F(FutureTest, ObservedErrorIsNotReportedAgain) {
    auto f = failAfter(5ms);
    bool failed = false;
    f.onComplete([&](const Result<void>& r) { failed = !r.ok(); });
    loop.advance(5ms);
    EXPECT_TRUE(failed);
    EXPECT_TRUE(route.entries.empty());
}

// The throw is reported, and the loop keeps running. The second callback shares the first one's
// task, so it is skipped.
TEST_F(FutureTest, ThrowingContinuationGoesToTheRouteAndTheLoopGoesOn) {
    Promise<void> p;
    bool second = false;
    p.future().onComplete([](const Result<void>&) { throw std::logic_error("in callback"); });
    p.future().onComplete([&](const Result<void>&) { second = true; });
    p.setValue();
    loop.runUntilIdle();
    ASSERT_EQ(route.entries.size(), 1u);
    EXPECT_EQ(route.entries[0].tag, "zone");
    EXPECT_EQ(route.entries[0].text, "in callback");
    EXPECT_FALSE(second) << "callbacks of one completion share a task";
}

// Cancelling the timer drops its callback, which holds the last copy of the first promise, so the
// future breaks and no timer is left pending.
TEST_F(FutureTest, CancelledTimerBreaksTheDelay) {
    Promise<void> p;
    auto id = loop.startTimer(100ms, [p] { p.setValue(); });
    auto f = p.future();
    f.ignore();
    // Drops the test's own share of the first promise, so the timer's captured copy becomes the
    // only one.
    p = Promise<void>();  // only the timer holds the first promise now
    loop.cancelTimer(id);
    loop.runUntilIdle();
    ASSERT_TRUE(f.failed());
    EXPECT_THROW(f.value(), BrokenPromise);
    EXPECT_EQ(loop.pendingTimers(), 0u);
}

}  // namespace
}  // namespace veltrakin::engine
