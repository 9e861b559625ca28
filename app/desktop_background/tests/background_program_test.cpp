// The built program in background mode on a private screen and bus: its tray
// item registers with the test's StatusNotifierWatcher, the test reads the
// menu over com.canonical.dbusmenu and chooses its items as a desktop would,
// and a notification server of the test's own takes its notices.
#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <filesystem>
#include <string>
#include <vector>

#include "app/platform/notifications/tests/fake_notification_server.h"
#include "tray_program_test.h"

namespace veltrakin::desktop_background {
namespace {

using testing::commandLine;
using testing::copyProgramFolder;
using testing::isRunning;
using testing::MenuNode;
using testing::readText;
using testing::requestClose;
using testing::shownWindows;

using BackgroundProgramTest = testing::TrayProgramTest;

TEST_F(BackgroundProgramTest, TheTrayMenuSwitchesLaunchAtStartupAndQuits) {
    start({});
    ASSERT_TRUE(logHas("[bg] started minimized=false autostart=false"));
    MenuNode root = menu();
    ASSERT_EQ(root.children.size(), 4u);
    EXPECT_EQ(root.children[0].properties.value("label").toString(), "Open Veltrakin");
    EXPECT_EQ(root.children[1].properties.value("label").toString(), "Start with the system");
    EXPECT_EQ(root.children[1].properties.value("toggle-state").toInt(), 0);
    EXPECT_EQ(root.children[2].properties.value("type").toString(), "separator");
    EXPECT_EQ(root.children[3].properties.value("label").toString(), "Quit");

    choose(root.children[1].id);
    ASSERT_TRUE(logHas("[bg] autostart=true"));
    const std::string entry = readText(home.filePath("config/autostart/Veltrakin.desktop"));
    EXPECT_NE(entry.find("--minimized"), std::string::npos) << entry;
    ASSERT_TRUE(turnUntil([&] {
        root = menu();
        return root.children.size() == 4 &&
               root.children[1].properties.value("toggle-state").toInt() == 1;
    })) << "the checkbox shows the entry";

    choose(root.children[3].id);
    ASSERT_TRUE(ended());
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_NE(logText().find("[bg] quit"), std::string::npos);
}

TEST_F(BackgroundProgramTest, ClosingHidesTheWindowAndTheNoticeOrTheTrayBringsItBack) {
    platform::testing::FakeNotificationServer notices;
    ASSERT_TRUE(notices.start());
    start({});
    ASSERT_TRUE(logHas("[bg] notifications ready=true"));
    ASSERT_TRUE(logHas("[bg] started minimized=false"));
    std::vector<xcb_window_t> windows;
    ASSERT_TRUE(turnUntil([&] {
        windows = shownWindows();
        return !windows.empty();
    }));

    ASSERT_TRUE(requestClose(windows.front()));
    ASSERT_TRUE(turnUntil([&] { return shownWindows().empty(); })) << "hidden, not closed";
    EXPECT_EQ(program.state(), QProcess::Running);
    ASSERT_TRUE(turnUntil([&] { return !notices.calls.empty(); })) << "the notice";
    EXPECT_EQ(notices.calls[0].summary, "Veltrakin keeps running in the background");
    EXPECT_EQ(notices.calls[0].body, "Right-click the icon near the clock to quit.");
    const uint notice = notices.nextId - 1;
    emit notices.ActionInvoked(notice, "default");
    ASSERT_TRUE(turnUntil([&] { return !shownWindows().empty(); })) << "a click on it shows it";

    ASSERT_TRUE(requestClose(shownWindows().front()));
    ASSERT_TRUE(turnUntil([&] { return shownWindows().empty(); })) << "hidden again";
    callItem("/StatusNotifierItem", "org.kde.StatusNotifierItem", "Activate", {10, 10});
    ASSERT_TRUE(turnUntil([&] { return !shownWindows().empty(); })) << "the tray's click shows it";

    choose(menu().children.at(3).id);
    ASSERT_TRUE(ended());
    EXPECT_EQ(program.exitCode(), 0);
    notices.stop();
}

TEST_F(BackgroundProgramTest, StartedMinimizedItStaysInTheTray) {
    start({"--minimized"});
    ASSERT_TRUE(logHas("[bg] started minimized=true autostart=false"));
    EXPECT_EQ(logText().find("[error:background]"), std::string::npos) << logText();
    EXPECT_TRUE(shownWindows().empty());
    choose(menu().children.at(3).id);
    ASSERT_TRUE(ended());
    EXPECT_EQ(program.exitCode(), 0);
}

// The entry that the program writes for itself starts it the way a desktop
// does at log-in: gio launch runs the Exec line, here for a program folder
// whose name holds a blank, and the program comes up in the tray without a
// window.
TEST_F(BackgroundProgramTest, TheAutostartEntryStartsTheProgramHiddenInTheTray) {
    const std::filesystem::path folder =
        std::filesystem::path(home.path().toStdString()) / "Ana Lopez" / "Veltrakin";
    ASSERT_TRUE(copyProgramFolder(folder));
    const std::filesystem::path path = folder / "Veltrakin";
    start({}, QString::fromStdString(path.string()));
    ASSERT_TRUE(logHas("[bg] started minimized=false autostart=false"));
    MenuNode root = menu();
    ASSERT_EQ(root.children.size(), 4u);
    choose(root.children[1].id);
    ASSERT_TRUE(logHas("[bg] autostart=true"));
    // The menu is built anew with the checkbox set; its items have new ids.
    ASSERT_TRUE(turnUntil([&] {
        root = menu();
        return root.children.size() == 4 &&
               root.children[1].properties.value("toggle-state").toInt() == 1;
    }));
    choose(root.children[3].id);
    ASSERT_TRUE(ended());
    const QString entry = home.filePath("config/autostart/Veltrakin.desktop");

    QProcess gio;
    gio.setProcessEnvironment(environment());
    gio.setProcessChannelMode(QProcess::ForwardedChannels);
    const QStringList before = watcher->registeredItems();
    gio.start("gio", {"launch", entry});
    ASSERT_TRUE(turnUntil([&] { return gio.state() == QProcess::NotRunning; }));
    ASSERT_EQ(gio.exitCode(), 0) << readText(entry);
    // gio returns once the program runs; the program is not the test's child.
    ASSERT_TRUE(waitForNewItem(before)) << readText(entry);
    launched = static_cast<pid_t>(QDBusConnection::sessionBus().interface()->servicePid(item));
    ASSERT_GT(launched, 0);
    std::error_code error;
    EXPECT_EQ(std::filesystem::read_symlink("/proc/" + std::to_string(launched) + "/exe", error),
              path);
    EXPECT_EQ(commandLine(launched), (std::vector<std::string>{path.string(), "--minimized"}));
    ASSERT_TRUE(logHas("[bg] started minimized=true autostart=true")) << readText(entry);
    EXPECT_TRUE(shownWindows().empty());

    choose(menu().children.at(3).id);
    EXPECT_TRUE(turnUntil([&] { return !isRunning(launched); }));
}

}  // namespace
}  // namespace veltrakin::desktop_background
