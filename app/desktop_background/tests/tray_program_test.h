// A fixture for the built program with a tray: the test's
// StatusNotifierWatcher on the private bus takes the program's tray item, and
// the test reads the item's menu over com.canonical.dbusmenu and chooses its
// items as a desktop would.
#pragma once

#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QStringList>

#include "dbus_menu_node.h"
#include "fake_status_notifier_watcher.h"
#include "program_session.h"

namespace veltrakin::desktop_background::testing {

class TrayProgramTest : public ProgramTest {
  protected:
    // One watcher for the whole test program, as a desktop has one.
    static void SetUpTestSuite() {
        if (watcher == nullptr) {
            watcher = FakeStatusNotifierWatcher::startOnThread();
        }
        ASSERT_NE(watcher, nullptr);
    }

    // Starts the program and waits for its tray item.
    void start(const QStringList& arguments, const QString& path = VELTRAKIN_PROGRAM) {
        const QStringList before = watcher->registeredItems();
        launch(arguments, path);
        ASSERT_TRUE(waitForNewItem(before));
    }
    // Waits for a tray item that was not registered in `before` and talks to
    // it from then on. Items of programs that ended only leave the list.
    bool waitForNewItem(const QStringList& before) {
        const bool registered = turnUntil([&] {
            for (const QString& name : watcher->registeredItems()) {
                if (!before.contains(name)) {
                    item = name;
                    return true;
                }
            }
            return false;
        });
        EXPECT_TRUE(registered) << "the program's tray item registers with the desktop's watcher";
        return registered;
    }
    QDBusMessage callItem(const QString& path, const QString& interface, const QString& method,
                          const QVariantList& arguments = {}) {
        QDBusMessage message = QDBusMessage::createMethodCall(item, path, interface, method);
        message.setArguments(arguments);
        QDBusPendingCall pending = QDBusConnection::sessionBus().asyncCall(message);
        EXPECT_TRUE(turnUntil([&] { return pending.isFinished(); })) << method.toStdString();
        EXPECT_FALSE(pending.isError()) << pending.error().message().toStdString();
        return pending.reply();
    }
    QString menuPath() {
        const QDBusMessage reply =
            callItem("/StatusNotifierItem", "org.freedesktop.DBus.Properties", "Get",
                     {"org.kde.StatusNotifierItem", QString("Menu")});
        return reply.arguments()
            .value(0)
            .value<QDBusVariant>()
            .variant()
            .value<QDBusObjectPath>()
            .path();
    }
    MenuNode menu() {
        const QDBusMessage reply =
            callItem(menuPath(), "com.canonical.dbusmenu", "GetLayout", {0, -1, QStringList()});
        return readMenuNode(reply.arguments().value(1).value<QDBusArgument>());
    }
    void choose(int id) {
        callItem(menuPath(), "com.canonical.dbusmenu", "Event",
                 {id, QString("clicked"), QVariant::fromValue(QDBusVariant(QString())), uint{0}});
    }
    inline static FakeStatusNotifierWatcher* watcher = nullptr;
    QString item;
};

}  // namespace veltrakin::desktop_background::testing
