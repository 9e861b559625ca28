/*
 * Tests MethodChannel and EventChannel carried over a Messenger on a manually driven loop. Handler
 * calls, replies and stream events all run as loop tasks, so each test drives them with
 * runUntilIdle. A ChannelError keeps its code, message and details across the channel; any other
 * exception arrives with the code "error"; a NotImplementedError, or a channel with no handler,
 * fails with NotImplementedError on the caller's side.
 */
#include "veltrakin/engine/channels/messenger.h"

#include <gtest/gtest.h>

#include "route_capture.h"
#include "veltrakin/engine/async/manual_scheduler.h"

namespace veltrakin::engine {
namespace {

class MessengerTest : public ::testing::Test {
  protected:
    ManualScheduler loop;
    ScopedScheduler scope{loop};
    veltrakin::testing::RouteCapture route;
    Messenger messenger;
    // Declared after messenger, so it is built once the messenger exists.
    MethodChannel channel{messenger, channelName("window_manager")};
};

TEST_F(MessengerTest, InvocationAndReplyAreLoopTasks) {
    int calls = 0;
    channel.setHandler([&](const std::string& method, const Value& args) {
        ++calls;
        EXPECT_EQ(method, "ensureInitialized");
        // Echoes the argument "x" back in a map; for x = 5 the reply's "echo" is 5.
        return makeReadyFuture(Value(ValueMap{{"echo", args["x"]}}));
    });
    auto reply = channel.invoke("ensureInitialized", ValueMap{{"x", 5}});
    EXPECT_EQ(calls, 0) << "the handler runs as a loop task";
    loop.runUntilIdle();
    ASSERT_TRUE(reply.succeeded());
    EXPECT_EQ(reply.value()["echo"].asInt(), 5);
}

// Checks three failure shapes: a ChannelError is passed on whole, a plain exception gets the code
// "error" with its what() as the message, and NotImplementedError stays its own type.
TEST_F(MessengerTest, FailuresKeepCodeMessageDetailsAndNotImplementedIsDistinct) {
    channel.setHandler([](const std::string& method, const Value&) -> Future<Value> {
        if (method == "fail") {
            throw ChannelError("denied", "no way", ValueMap{{"why", "test"}});
        }
        if (method == "crash") {
            throw std::runtime_error("plain");
        }
        throw NotImplementedError("veltrakin/window_manager", method);
    });
    auto fail = channel.invoke("fail");
    auto crash = channel.invoke("crash");
    auto missing = channel.invoke("other");
    // No handler is set for this name, so the call fails with NotImplementedError rather than
    // hanging.
    auto noChannel = MethodChannel(messenger, "veltrakin/none").invoke("x");
    loop.runUntilIdle();
    try {
        fail.value();
        FAIL();
    } catch (const ChannelError& e) {
        EXPECT_EQ(e.code(), "denied");
        EXPECT_EQ(e.message(), "no way");
        EXPECT_EQ(e.details()["why"].asString(), "test");
    }
    try {
        crash.value();
        FAIL();
    } catch (const ChannelError& e) {
        EXPECT_EQ(e.code(), "error");
        EXPECT_EQ(e.message(), "plain");
    }
    EXPECT_THROW(missing.value(), NotImplementedError);
    EXPECT_THROW(noChannel.value(), NotImplementedError);
}

// The receive() arguments reach the handler, the handler's stream is forwarded in order with
// errors mixed in, and cancelling on the listening side runs the handler stream's onCancel.
TEST_F(MessengerTest, EventChannelDeliversEventsErrorsAndCancelReachesTheHandlerSide) {
    EventChannel events(messenger, channelName("tray_manager"));
    StreamController<Value> plugin;
    bool pluginCancelled = false;
    Value seenArgs;
    plugin.setOnCancel([&] {
        pluginCancelled = true;
        return makeReadyFuture();
    });
    events.setHandler([&](const Value& args) {
        seenArgs = args;
        return plugin.stream();
    });
    std::vector<std::string> seen;
    auto sub = events.receive(ValueMap{{"id", "a"}})
                   .listen([&](const Value& v) { seen.push_back(v.asString()); },
                           [&](std::exception_ptr e) {
                               try {
                                   std::rethrow_exception(e);
                               } catch (const ChannelError& c) {
                                   seen.push_back("E:" + c.code());
                               }
                           });
    // Runs the listen request so the handler has seen the arguments and handed over its stream.
    loop.runUntilIdle();
    EXPECT_EQ(seenArgs["id"].asString(), "a");
    plugin.add("click");
    // An error does not end the stream; "menu" is still delivered after it.
    plugin.addException(ChannelError("gone", "tray gone"));
    plugin.add("menu");
    loop.runUntilIdle();
    EXPECT_EQ(seen, (std::vector<std::string>{"click", "E:gone", "menu"}));
    sub.cancel();
    loop.runUntilIdle();
    EXPECT_TRUE(pluginCancelled);
}

// With no handler on the name, the listener first gets a NotImplementedError and then the done
// callback.
TEST_F(MessengerTest, ListeningToAnUnansweredEventChannelFailsNotImplemented) {
    bool notImplemented = false, done = false;
    auto sub = messenger.listen("veltrakin/none")
                   .listen([](const Value&) {},
                           [&](std::exception_ptr e) {
                               try {
                                   std::rethrow_exception(e);
                               } catch (const NotImplementedError&) {
                                   notImplemented = true;
                               }
                           },
                           [&] { done = true; });
    loop.runUntilIdle();
    EXPECT_TRUE(notImplemented);
    EXPECT_TRUE(done);
}

}  // namespace
}  // namespace veltrakin::engine
