// The tray facade over the real tray plug-in, seen the way a Linux desktop
// sees it: Qt registers a StatusNotifierItem with the test's watcher on the
// private bus, and the test reads the item and its com.canonical.dbusmenu
// menu back over D-Bus, activates it and chooses menu items.
#include <gtest/gtest.h>

#include <QAction>
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QImage>
#include <QMenu>
#include <QSystemTrayIcon>

#include "app/desktop_background/real_facades.h"
#include "dbus_menu_node.h"
#include "fake_status_notifier_watcher.h"
#include "loop_turning_test.h"
#include "test_registrar.h"
#include "tray_manager_plugin.h"
#include "veltrakin/engine/async/manual_scheduler.h"

namespace veltrakin::desktop_background {
namespace {

using testing::MenuNode;

class TrayFacadeDesktopTest : public testing::LoopTurningTest {
  protected:
    static void SetUpTestSuite() {
        // Qt asks once per process whether a tray host is there: the watcher
        // is up before anything asks.
        watcher = testing::FakeStatusNotifierWatcher::startOnThread();
        ASSERT_NE(watcher, nullptr);
        reader = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "tray-reader");
    }

    TrayFacadeDesktopTest() {
        auto made = std::make_unique<plugins::TrayManagerPlugin>(registrar);
        plugin = made.get();
        registrar.addPlugin(std::move(made));
    }

    // A call to the tray's service, answered while both loops turn.
    QDBusMessage callTray(const QString& path, const QString& interface, const QString& method,
                          const QVariantList& arguments = {}) {
        QDBusMessage message = QDBusMessage::createMethodCall(item(), path, interface, method);
        message.setArguments(arguments);
        QDBusPendingCall pending = reader.asyncCall(message);
        EXPECT_TRUE(turnUntil([&] { return pending.isFinished(); })) << method.toStdString();
        EXPECT_FALSE(pending.isError()) << pending.error().message().toStdString();
        return pending.reply();
    }
    QVariant itemProperty(const char* name) {
        const QDBusMessage reply =
            callTray("/StatusNotifierItem", "org.freedesktop.DBus.Properties", "Get",
                     {"org.kde.StatusNotifierItem", QString(name)});
        return reply.arguments().value(0).value<QDBusVariant>().variant();
    }
    // This test's item: the one the watcher saw register after install()
    // began. Items of earlier tests may still be listed a moment after
    // they left.
    QString item() const { return service; }
    bool awaitItem() {
        return turnUntil([&] {
            for (const QString& registered : watcher->registeredItems()) {
                if (!itemsBefore.contains(registered)) {
                    service = registered;
                    return true;
                }
            }
            return false;
        });
    }
    MenuNode layout() {
        const QString menuPath = itemProperty("Menu").value<QDBusObjectPath>().path();
        const QDBusMessage reply =
            callTray(menuPath, "com.canonical.dbusmenu", "GetLayout", {0, -1, QStringList()});
        return testing::readMenuNode(reply.arguments().value(1).value<QDBusArgument>());
    }

    engine::Future<void> install() {
        itemsBefore = watcher->registeredItems();
        return tray.install(
            "assets/tray/veltrakin.ico",
            {{false, "open", "Open Veltrakin", std::nullopt},
             {false, "autostart", "Start with Windows", true},
             kTraySeparator,
             {false, "quit", "Quit", std::nullopt}},
            [this] { ++clicks; }, [this](const std::string& key) { keys.push_back(key); },
            "Veltrakin");
    }

    static testing::FakeStatusNotifierWatcher* watcher;
    static QDBusConnection reader;

    engine::Messenger messenger;
    testing::TestRegistrar registrar{messenger, nullptr};
    plugins::TrayManagerPlugin* plugin = nullptr;
    TrayManagerFacade tray{messenger, VELTRAKIN_ASSET_DIR};
    int clicks = 0;
    std::vector<std::string> keys;
    QStringList itemsBefore;
    QString service;
};

testing::FakeStatusNotifierWatcher* TrayFacadeDesktopTest::watcher = nullptr;
QDBusConnection TrayFacadeDesktopTest::reader{QString()};

TEST_F(TrayFacadeDesktopTest, TheItemShowsTheIconTooltipAndMenu) {
    ASSERT_TRUE(QSystemTrayIcon::isSystemTrayAvailable());
    ASSERT_TRUE(await(install()).ok());
    ASSERT_TRUE(awaitItem()) << "the icon registers with the desktop's watcher";

    // The tooltip: (icon name, images, title, text).
    const QDBusArgument tip = itemProperty("ToolTip").value<QDBusArgument>();
    QString tipIcon, tipTitle, tipText;
    tip.beginStructure();
    tip >> tipIcon;
    tip.beginArray();
    while (!tip.atEnd()) {
        tip.beginStructure();
        int w = 0, h = 0;
        QByteArray bytes;
        tip >> w >> h >> bytes;
        tip.endStructure();
    }
    tip.endArray();
    tip >> tipTitle >> tipText;
    tip.endStructure();
    EXPECT_EQ(tipTitle, "Veltrakin");

    // The icon: our artwork, with its amber centre.
    const QDBusArgument pixmaps = itemProperty("IconPixmap").value<QDBusArgument>();
    int largest = 0;
    QRgb centre = 0;
    pixmaps.beginArray();
    while (!pixmaps.atEnd()) {
        int w = 0, h = 0;
        QByteArray argb;
        pixmaps.beginStructure();
        pixmaps >> w >> h >> argb;
        pixmaps.endStructure();
        ASSERT_EQ(argb.size(), w * h * 4);
        if (w > largest) {
            largest = w;
            // Network byte order: A, R, G, B.
            const int at = ((h / 2) * w + w / 2) * 4;
            centre = qRgba(static_cast<uchar>(argb[at + 1]), static_cast<uchar>(argb[at + 2]),
                           static_cast<uchar>(argb[at + 3]), static_cast<uchar>(argb[at]));
        }
    }
    pixmaps.endArray();
    ASSERT_GE(largest, 16);
    EXPECT_NEAR(qRed(centre), 0xff, 24);
    EXPECT_NEAR(qGreen(centre), 0xb4, 24);
    EXPECT_NEAR(qBlue(centre), 0x3c, 24);

    // The menu: an item, a checked checkbox, a disabled separator, an item.
    const MenuNode root = layout();
    ASSERT_EQ(root.children.size(), 4u);
    const MenuNode& open = root.children[0];
    const MenuNode& autostart = root.children[1];
    const MenuNode& separator = root.children[2];
    const MenuNode& quit = root.children[3];
    EXPECT_EQ(open.properties.value("label").toString(), "Open Veltrakin");
    EXPECT_FALSE(open.properties.contains("toggle-type"));
    EXPECT_EQ(autostart.properties.value("label").toString(), "Start with Windows");
    EXPECT_EQ(autostart.properties.value("toggle-type").toString(), "checkmark");
    EXPECT_EQ(autostart.properties.value("toggle-state").toInt(), 1);
    EXPECT_EQ(separator.properties.value("type").toString(), "separator");
    // The bus shows no state of a separator; the item itself is disabled.
    ASSERT_NE(plugin->trayIcon(), nullptr);
    const QList<QAction*> actions = plugin->trayIcon()->contextMenu()->actions();
    ASSERT_EQ(actions.size(), 4);
    EXPECT_TRUE(actions[2]->isSeparator());
    EXPECT_FALSE(actions[2]->isEnabled());
    EXPECT_EQ(quit.properties.value("label").toString(), "Quit");
    for (const MenuNode* node : {&open, &autostart, &quit}) {
        EXPECT_TRUE(node->properties.value("enabled", true).toBool());
    }

    // A click on the icon, then choosing the checkbox and "Quit".
    callTray("/StatusNotifierItem", "org.kde.StatusNotifierItem", "Activate", {10, 10});
    ASSERT_TRUE(turnUntil([&] { return clicks == 1; }));
    for (const MenuNode* node : {&autostart, &quit}) {
        callTray(
            itemProperty("Menu").value<QDBusObjectPath>().path(), "com.canonical.dbusmenu", "Event",
            {node->id, QString("clicked"), QVariant::fromValue(QDBusVariant(QString())), uint{0}});
    }
    ASSERT_TRUE(turnUntil([&] { return keys.size() == 2; }));
    EXPECT_EQ(keys, (std::vector<std::string>{"autostart", "quit"}));
    EXPECT_EQ(clicks, 1);
}

TEST_F(TrayFacadeDesktopTest, UpdateMenuReplacesItAndDestroyRemovesTheItem) {
    ASSERT_TRUE(await(install()).ok());
    ASSERT_TRUE(awaitItem()) << "the icon registers with the desktop's watcher";

    ASSERT_TRUE(await(tray.updateMenu({{false, "open", "Open Veltrakin", std::nullopt},
                                       {false, "autostart", "Start with Windows", false},
                                       kTraySeparator,
                                       {false, "quit", "Quit", std::nullopt}}))
                    .ok());
    MenuNode root;
    ASSERT_TRUE(turnUntil([&] {
        root = layout();
        return root.children.size() == 4 &&
               root.children[1].properties.value("toggle-state").toInt() == 0;
    })) << "the checkbox shows the new state";

    // The menu changes in place: the item stays registered as it was.
    EXPECT_TRUE(watcher->registeredItems().contains(service));

    ASSERT_TRUE(await(tray.destroy()).ok());
    ASSERT_TRUE(turnUntil([&] { return !watcher->registeredItems().contains(service); }))
        << "the watcher saw the item leave";
    EXPECT_FALSE(reader.interface()->isServiceRegistered(service).value())
        << "the item left the bus";
}

}  // namespace
}  // namespace veltrakin::desktop_background
