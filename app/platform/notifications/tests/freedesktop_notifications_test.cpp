/*
 * Tests FreedesktopNotifications against FakeNotificationServer on the test's own session bus.
 * They check the fixed Notify arguments, how a click on a server id comes back as the caller's id,
 * and the failures without a server or without a bus. Each test starts the fake server itself, and
 * the fixture's destructor stops it. The tests wait for futures and signals through the fixture's
 * await and turnUntil.
 */
#include "app/platform/notifications/freedesktop_notifications.h"

#include <gtest/gtest.h>

#include "app/desktop_background/tests/loop_turning_test.h"
#include "fake_notification_server.h"
#include "veltrakin/engine/async/manual_scheduler.h"

namespace veltrakin::platform {
namespace {

const NotificationIdentity kIdentity{"Veltrakin", "Dorkaleth.Veltrakin",
                                     "34ea9ea1-fe94-4377-b19a-b7b53ae661e3"};

class FreedesktopNotificationsTest : public desktop_background::testing::LoopTurningTest {
  protected:
    // Stops the fake server whatever the test did; stop() does nothing when it never started or
    // was already stopped.
    ~FreedesktopNotificationsTest() override { server.stop(); }

    // Records each activated id in taps and returns what initialize answered.
    bool ready() {
        return await(notifications.initialize(kIdentity, [this](int id) { taps.push_back(id); }))
            .value();
    }

    testing::FakeNotificationServer server;
    FreedesktopNotifications notifications;
    std::vector<int> taps;
};

TEST_F(FreedesktopNotificationsTest, NotifyCarriesTheProgramsFixedValues) {
    ASSERT_TRUE(server.start());
    ASSERT_TRUE(ready());

    // Ids 1 and 2 are the caller's; the fake server answers them with 101 and 102.
    ASSERT_TRUE(await(notifications.show(1, "Someone wants to join your beacon", "Ana")).ok());
    ASSERT_TRUE(await(notifications.show(2, "Title alone", std::nullopt)).ok());

    ASSERT_EQ(server.calls.size(), 2u);
    const testing::NotifyCall& first = server.calls[0];
    EXPECT_EQ(first.appName, "Veltrakin");
    EXPECT_EQ(first.replacesId, 0u);
    EXPECT_EQ(first.appIcon, "");
    EXPECT_EQ(first.summary, "Someone wants to join your beacon");
    EXPECT_EQ(first.body, "Ana");
    // The actions list alternates key and label: the "default" key with an empty label.
    EXPECT_EQ(first.actions, (QStringList{"default", ""}));
    EXPECT_TRUE(first.hints.isEmpty());
    // An expire timeout of -1 leaves the notification's lifetime to the server.
    EXPECT_EQ(first.expireTimeout, -1);
    EXPECT_EQ(server.calls[1].summary, "Title alone");
    // An absent body reaches the server as an empty string.
    EXPECT_EQ(server.calls[1].body, "");
}

TEST_F(FreedesktopNotificationsTest, AClickOnOneOfOursComesBackWithOurId) {
    ASSERT_TRUE(server.start());
    ASSERT_TRUE(ready());
    ASSERT_TRUE(await(notifications.show(1, "first", "")).ok());   // server id 101
    ASSERT_TRUE(await(notifications.show(2, "second", "")).ok());  // server id 102

    // Id 999 was never handed out and 101's key is not "default", so only the third signal should
    // lead to a tap, carrying caller id 2 for server id 102.
    emit server.ActionInvoked(999, "default");  // another program's
    emit server.ActionInvoked(101, "other");    // not the click
    emit server.ActionInvoked(102, "default");
    ASSERT_TRUE(turnUntil([&] { return !taps.empty(); }));
    EXPECT_EQ(taps, std::vector<int>{2});

    // Once server id 101 is closed, its click is expected to be dropped, while 102 stays mapped
    // and adds a second 2.
    emit server.NotificationClosed(101, 2);
    emit server.ActionInvoked(101, "default");  // closed: no longer ours
    emit server.ActionInvoked(102, "default");
    ASSERT_TRUE(turnUntil([&] { return taps.size() == 2; }));
    EXPECT_EQ(taps, (std::vector<int>{2, 2}));
}

// No fake server was started, so initialize is expected to answer false.
TEST_F(FreedesktopNotificationsTest, WithoutAServerItIsNotReady) {
    EXPECT_FALSE(ready());
}

TEST_F(FreedesktopNotificationsTest, WithoutABusItIsNotReadyAndSendsNothing) {
    // The bus address names a socket that does not exist, so this connection never connects;
    // initialize must answer false and no Notify reaches the running fake server.
    FreedesktopNotifications offline(
        QDBusConnection::connectToBus("unix:path=/nonexistent/veltrakin-no-bus", "no-bus"));
    ASSERT_TRUE(server.start());
    EXPECT_FALSE(await(offline.initialize(kIdentity, [](int) {})).value());
    EXPECT_TRUE(server.calls.empty());
    QDBusConnection::disconnectFromBus("no-bus");
}

TEST_F(FreedesktopNotificationsTest, AServerThatGoesAwayFailsShow) {
    ASSERT_TRUE(server.start());
    ASSERT_TRUE(ready());
    // Stopping after initialize takes the service off the bus, so the next Notify fails and show's
    // result is expected to rethrow NotificationError.
    server.stop();
    engine::Result<void> shown = await(notifications.show(1, "lost", ""));
    ASSERT_FALSE(shown.ok());
    EXPECT_THROW(shown.value(), NotificationError);
}

}  // namespace
}  // namespace veltrakin::platform
