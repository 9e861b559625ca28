/*
 * Tests StreamController streams on a manually driven loop: single-subscription streams buffer
 * until listened to, broadcast streams drop unheard events, cancellation cuts off delivery and
 * waits for the source's onCancel future, and map passes cancellation upstream. A value is
 * expected to reach each listener without being copied. ChangeNotifier, by contrast, calls its
 * listeners at once inside notifyListeners, with a throwing listener routed under "qt".
 */
#include "veltrakin/engine/async/stream.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "route_capture.h"
#include "veltrakin/engine/async/change_notifier.h"
#include "veltrakin/engine/async/manual_scheduler.h"

namespace veltrakin::engine {
namespace {

class StreamTest : public ::testing::Test {
  protected:
    ManualScheduler loop;
    ScopedScheduler scope{loop};
    veltrakin::testing::RouteCapture route;
};

// Values, errors and close are all delivered as loop tasks in the order they were added, buffered
// values first. After done the subscription is inactive, and a second listen throws logic_error.
TEST_F(StreamTest, SingleSubscriptionBuffersUntilListenedThenDeliversInOrder) {
    StreamController<int> c;
    c.add(1);
    c.add(2);
    std::vector<std::string> seen;
    auto sub =
        c.stream().listen([&](const int& v) { seen.push_back(std::to_string(v)); },
                          [&](std::exception_ptr e) { seen.push_back("E:" + describeError(e)); },
                          [&] { seen.push_back("done"); });
    c.addException(std::runtime_error("bad"));
    c.add(3);
    c.close();
    EXPECT_TRUE(seen.empty()) << "events are loop tasks";
    loop.runUntilIdle();
    EXPECT_EQ(seen, (std::vector<std::string>{"1", "2", "E:bad", "3", "done"}));
    EXPECT_FALSE(sub.active());
    EXPECT_THROW(c.stream().listen([](const int&) {}), std::logic_error);
}

// Calling cancel before the loop runs keeps 3 from being delivered. The returned future stays
// pending until the onCancel future completes, and onCancel runs only once.
TEST_F(StreamTest, CancelStopsDeliveryAtOnceAndAwaitsTheSource) {
    StreamController<int> c;
    Promise<void> released;
    int cancels = 0;
    c.setOnCancel([&] {
        ++cancels;
        return released.future();
    });
    std::vector<int> seen;
    auto sub = c.stream().listen([&](const int& v) { seen.push_back(v); });
    c.add(1);
    c.add(2);  // queued, but cancelled before it runs
    loop.runUntilIdle();
    c.add(3);
    Future<void> done = sub.cancel();
    loop.runUntilIdle();
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(done.isReady());
    released.setValue();
    loop.runUntilIdle();
    EXPECT_TRUE(done.succeeded());
    EXPECT_TRUE(sub.cancel().isReady()) << "a second cancel is a no-op";
}

// Cancelling inside the callback stops 2 from being delivered, even though it was already queued.
TEST_F(StreamTest, CancelInsideOwnCallback) {
    StreamController<int> c;
    std::vector<int> seen;
    Subscription sub;
    sub = c.stream().listen([&](const int& v) {
        seen.push_back(v);
        sub.cancel();
    });
    c.add(1);
    c.add(2);
    loop.runUntilIdle();
    EXPECT_EQ(seen, (std::vector<int>{1}));
}

// "lost" has no listener and is dropped; each listener gets what arrives while it listens, so b
// misses "y" after its cancel.
TEST_F(StreamTest, BroadcastServesEveryListenerAndDropsUnheardEvents) {
    auto c = StreamController<std::string>::broadcast();
    c.add("lost");
    std::vector<std::string> a, b;
    auto sa = c.stream().listen([&](const std::string& v) { a.push_back(v); });
    auto sb = c.stream().listen([&](const std::string& v) { b.push_back(v); });
    c.add("x");
    loop.runUntilIdle();
    sb.cancel();
    c.add("y");
    loop.runUntilIdle();
    EXPECT_EQ(a, (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(b, (std::vector<std::string>{"x"}));
    sa.cancel();
    EXPECT_FALSE(c.hasListener());
}

// A value that counts its copies.
struct Counted {
    int* copies;
    explicit Counted(int* c) : copies(c) {}
    Counted(const Counted& other) : copies(other.copies) { ++*copies; }
    Counted(Counted&&) = default;
    Counted& operator=(const Counted& other) {
        copies = other.copies;
        ++*copies;
        return *this;
    }
    Counted& operator=(Counted&&) = default;
};

// A query's documents travel as one value: the stream hands every listener
// the value it was given, buffered or not, never a copy of it.
TEST_F(StreamTest, AValueReachesItsListenersWithoutBeingCopied) {
    int copies = 0;
    StreamController<Counted> single;
    single.add(Counted(&copies));  // buffered until listened to
    int heard = 0;
    auto first = single.stream().listen([&](const Counted&) { ++heard; });
    single.add(Counted(&copies));
    auto broadcast = StreamController<Counted>::broadcast();
    auto a = broadcast.stream().listen([&](const Counted&) { ++heard; });
    auto b = broadcast.stream().listen([&](const Counted&) { ++heard; });
    broadcast.add(Counted(&copies));
    loop.runUntilIdle();
    EXPECT_EQ(heard, 4);
    EXPECT_EQ(copies, 0);
    first.cancel();
    a.cancel();
    b.cancel();
}

// A listener with no error callback sends the error to the route under "zone".
TEST_F(StreamTest, ErrorWithoutHandlerGoesToZoneRoute) {
    StreamController<int> c;
    auto sub = c.stream().listen([](const int&) {});
    c.addException(std::runtime_error("stream failed"));
    loop.runUntilIdle();
    ASSERT_EQ(route.entries.size(), 1u);
    EXPECT_EQ(route.entries[0].tag, "zone");
    EXPECT_EQ(route.entries[0].text, "stream failed");
    sub.cancel();
}

// A throw inside the mapper becomes an error event without ending the stream. Cancelling the
// mapped subscription runs the upstream onCancel.
TEST_F(StreamTest, MapTransformsAndForwardsCancel) {
    StreamController<int> c;
    bool upstreamCancelled = false;
    c.setOnCancel([&] {
        upstreamCancelled = true;
        return makeReadyFuture();
    });
    std::vector<std::string> seen;
    auto sub = c.stream()
                   .map([](const int& v) {
                       if (v < 0) {
                           throw std::invalid_argument("negative");
                       }
                       return std::to_string(v * 2);
                   })
                   .listen([&](const std::string& v) { seen.push_back(v); },
                           [&](std::exception_ptr e) { seen.push_back("E:" + describeError(e)); });
    loop.runUntilIdle();
    c.add(2);
    c.add(-1);
    c.add(5);
    loop.runUntilIdle();
    EXPECT_EQ(seen, (std::vector<std::string>{"4", "E:negative", "10"}));
    sub.cancel();
    loop.runUntilIdle();
    EXPECT_TRUE(upstreamCancelled);
}

// Exposes notifyListeners through bump.
class Counter : public ChangeNotifier {
  public:
    void bump() { notifyListeners(); }
};

// Listeners run synchronously in add order. Removing a later listener during notification skips it
// for this round, and a throwing listener is routed under "qt" while the ones after it still run.
TEST_F(StreamTest, ChangeNotifierCallsListenersSynchronouslyAndSurvivesRemovalAndErrors) {
    Counter n;
    std::vector<std::string> seen;
    ChangeNotifier::ListenerId second = 0;
    n.addListener([&] {
        seen.push_back("first");
        n.removeListener(second);
    });
    second = n.addListener([&] { seen.push_back("second"); });
    n.addListener([] { throw std::runtime_error("listener broke"); });
    n.addListener([&] { seen.push_back("fourth"); });
    n.bump();
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "fourth"}));
    ASSERT_EQ(route.entries.size(), 1u);
    EXPECT_EQ(route.entries[0].tag, "qt");
}

}  // namespace
}  // namespace veltrakin::engine
