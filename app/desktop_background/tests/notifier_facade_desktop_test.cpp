// The notifier facade over the freedesktop adapter, against the test's own
// notification server on the private bus.
#include <gtest/gtest.h>

#include "app/desktop_background/real_facades.h"
#include "app/platform/notifications/freedesktop_notifications.h"
#include "app/platform/notifications/tests/fake_notification_server.h"
#include "loop_turning_test.h"
#include "veltrakin/engine/async/manual_scheduler.h"

namespace veltrakin::desktop_background {
namespace {

// Runs LocalNotificationsFacade over FreedesktopNotifications against a fake server on the private
// bus; taps counts activations reported by the facade.
class NotifierFacadeDesktopTest : public testing::LoopTurningTest {
  protected:
    ~NotifierFacadeDesktopTest() override { server.stop(); }

    // Asserts the wait ends, so a timeout stops the test, then requires the future to have
    // succeeded.
    void await(engine::Future<void> future) {
        future.ignore();  // the test reads the outcome itself
        ASSERT_TRUE(turnUntil([&] { return future.isReady(); }));
        EXPECT_TRUE(future.succeeded());
    }

    platform::testing::FakeNotificationServer server;
    platform::FreedesktopNotifications service;
    int taps = 0;
    // Declared after service and taps, so both exist when the facade is built, as members are
    // initialized in declaration order.
    LocalNotificationsFacade notifier{service, [this] { ++taps; }};
};

TEST_F(NotifierFacadeDesktopTest, NotificationsReachTheServerAndAClickIsATap) {
    ASSERT_TRUE(server.start());
    await(notifier.init());
    ASSERT_TRUE(notifier.notificationsReady());

    await(notifier.show("Someone wants to join your beacon", "Ana"));
    await(notifier.show("Someone wants to join your beacon", ""));
    ASSERT_EQ(server.calls.size(), 2u);
    EXPECT_EQ(server.calls[0].appName, "Veltrakin");
    EXPECT_EQ(server.calls[0].body, "Ana");
    EXPECT_EQ(server.calls[1].body, "") << "the title alone";
    // Two shows have used two ids counted from one, so the next is three.
    EXPECT_EQ(notifier.nextId(), 3);

    emit server.ActionInvoked(4242, "default");  // not one of ours
    // Only the action for the second shown notification raises a tap, while the unknown id does
    // not, so taps becomes exactly one.
    emit server.ActionInvoked(102, "default");   // the second
    ASSERT_TRUE(turnUntil([&] { return taps == 1; }));
}

TEST_F(NotifierFacadeDesktopTest, WithoutAServerNothingIsSent) {
    // Init before the server exists leaves notifications not ready; starting the server afterwards
    // does not change that, and the show is dropped.
    await(notifier.init());
    EXPECT_FALSE(notifier.notificationsReady());
    ASSERT_TRUE(server.start());
    await(notifier.show("dropped", "while not ready"));
    EXPECT_TRUE(server.calls.empty());
}

}  // namespace
}  // namespace veltrakin::desktop_background
