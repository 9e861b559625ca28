// The built program in background mode on a private screen and bus: its tray
// item registers with the test's StatusNotifierWatcher, the test reads the
// menu over com.canonical.dbusmenu and chooses its items as a desktop would.
#include <gtest/gtest.h>
#include <sys/types.h>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <xcb/xcb.h>

#include "dbus_menu_node.h"
#include "fake_status_notifier_watcher.h"

namespace veltrakin::desktop_background {
namespace {

using testing::MenuNode;

std::string readText(const QString& path) {
    std::ifstream in(path.toStdString());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t value = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return value;
}

// What a window manager sends when the user clicks the window's close button.
// The request is checked, so it has been carried out when this returns: the X
// server drops what it has not read yet of a client that hangs up, and a
// connection closed right after a flush loses its request on a busy machine.
bool requestClose(xcb_window_t window) {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection) != 0) {
        xcb_disconnect(connection);
        return false;
    }
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom(connection, "WM_PROTOCOLS");
    event.data.data32[0] = atom(connection, "WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_generic_error_t* error = xcb_request_check(
        connection, xcb_send_event_checked(connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                                           reinterpret_cast<const char*>(&event)));
    const bool sent =
        error == nullptr && event.type != XCB_ATOM_NONE && event.data.data32[0] != XCB_ATOM_NONE;
    std::free(error);
    xcb_disconnect(connection);
    return sent;
}

// The program's shown top-level windows. Only the root's children count: the
// view inside the main window is a native child window that bears the title
// too, and a desktop sends its close request to the top-level window only.
std::vector<xcb_window_t> shownWindows() {
    QProcess search;
    search.start("xdotool",
                 {"search", "--maxdepth", "1", "--onlyvisible", "--name", "^Veltrakin$"});
    search.waitForFinished();
    std::vector<xcb_window_t> windows;
    for (const QByteArray& line : search.readAllStandardOutput().split('\n')) {
        if (!line.trimmed().isEmpty()) {
            windows.push_back(line.trimmed().toUInt());
        }
    }
    return windows;
}

// Whether the process runs: one that ended and that nobody reaped yet (a
// program whose starter has gone) stays as a zombie.
bool isRunning(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(stat, text)) {
        return false;
    }
    const std::size_t name_end = text.rfind(')');
    return name_end != std::string::npos && name_end + 2 < text.size() &&
           text[name_end + 2] != 'Z' && text[name_end + 2] != 'X';
}

// The arguments a process was started with, the program first.
std::vector<std::string> commandLine(pid_t pid) {
    const std::string text = readText(QString("/proc/%1/cmdline").arg(pid));
    std::vector<std::string> arguments;
    std::size_t begin = 0;
    for (std::size_t end = text.find('\0'); end != std::string::npos;
         begin = end + 1, end = text.find('\0', begin)) {
        arguments.push_back(text.substr(begin, end - begin));
    }
    return arguments;
}

// The built program folder again at `target` (hard links where the file
// system allows them, else copies), for a program at another path.
bool copyProgramFolder(const std::filesystem::path& target) {
    namespace fs = std::filesystem;
    const fs::path source = fs::path(VELTRAKIN_PROGRAM).parent_path();
    const auto recursive = fs::copy_options::recursive | fs::copy_options::copy_symlinks;
    std::error_code error;
    fs::create_directories(target.parent_path(), error);
    fs::copy(source, target, recursive | fs::copy_options::create_hard_links, error);
    if (error) {
        fs::remove_all(target, error);
        error.clear();
        fs::copy(source, target, recursive, error);
    }
    return !error;
}

class BackgroundProgramTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        watcher = testing::FakeStatusNotifierWatcher::startOnThread();
        ASSERT_NE(watcher, nullptr);
    }

    ~BackgroundProgramTest() override {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished();
        }
        if (launched > 0 && isRunning(launched)) {
            ::kill(launched, SIGKILL);
        }
    }

    // What the program runs with: its own data and configuration folders on
    // the test's screen and bus.
    QProcessEnvironment environment() const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("LOCALAPPDATA", home.path());
        environment.insert("XDG_CONFIG_HOME", home.filePath("config"));
        environment.insert("QT_QPA_PLATFORM", "xcb");
        return environment;
    }

    // Starts the program and waits for its tray item.
    void start(const QStringList& arguments, const QString& path = VELTRAKIN_PROGRAM) {
        program.setProcessEnvironment(environment());
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const QStringList before = watcher->registeredItems();
        program.start(path, arguments);
        ASSERT_TRUE(program.waitForStarted());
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
    bool turnUntil(const std::function<bool()>& done) {
        QDeadlineTimer limit(60000);
        while (!done() && !limit.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return done();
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
        return testing::readMenuNode(reply.arguments().value(1).value<QDBusArgument>());
    }
    void choose(int id) {
        callItem(menuPath(), "com.canonical.dbusmenu", "Event",
                 {id, QString("clicked"), QVariant::fromValue(QDBusVariant(QString())), uint{0}});
    }
    std::string logText() const { return readText(home.filePath("Veltrakin/logs/veltrakin.log")); }
    bool logHas(const std::string& text) {
        return turnUntil([&] { return logText().find(text) != std::string::npos; });
    }

    static testing::FakeStatusNotifierWatcher* watcher;
    QTemporaryDir home;
    QProcess program;
    // A program that the test did not start itself, by its process id.
    pid_t launched = 0;
    QString item;
};

testing::FakeStatusNotifierWatcher* BackgroundProgramTest::watcher = nullptr;

TEST_F(BackgroundProgramTest, TheTrayMenuSwitchesLaunchAtStartupAndQuits) {
    start({});
    ASSERT_TRUE(logHas("[bg] started minimized=false autostart=false"));
    MenuNode root = menu();
    ASSERT_EQ(root.children.size(), 4u);
    EXPECT_EQ(root.children[0].properties.value("label").toString(), "Open Veltrakin");
    EXPECT_EQ(root.children[1].properties.value("label").toString(), "Start with Windows");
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
    ASSERT_TRUE(turnUntil([&] { return program.state() == QProcess::NotRunning; }));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_NE(logText().find("[bg] quit"), std::string::npos);
}

TEST_F(BackgroundProgramTest, ClosingHidesTheWindowAndTheTrayBringsItBack) {
    start({});
    ASSERT_TRUE(logHas("[bg] started minimized=false"));
    std::vector<xcb_window_t> windows;
    ASSERT_TRUE(turnUntil([&] {
        windows = shownWindows();
        return !windows.empty();
    }));

    ASSERT_TRUE(requestClose(windows.front()));
    ASSERT_TRUE(turnUntil([&] { return shownWindows().empty(); })) << "hidden, not closed";
    EXPECT_EQ(program.state(), QProcess::Running);

    callItem("/StatusNotifierItem", "org.kde.StatusNotifierItem", "Activate", {10, 10});
    ASSERT_TRUE(turnUntil([&] { return !shownWindows().empty(); })) << "the tray's click shows it";

    choose(menu().children.at(3).id);
    ASSERT_TRUE(turnUntil([&] { return program.state() == QProcess::NotRunning; }));
    EXPECT_EQ(program.exitCode(), 0);
}

TEST_F(BackgroundProgramTest, StartedMinimizedItStaysInTheTray) {
    start({"--minimized"});
    ASSERT_TRUE(logHas("[bg] started minimized=true autostart=false"));
    EXPECT_EQ(logText().find("[error:background]"), std::string::npos) << logText();
    EXPECT_TRUE(shownWindows().empty());
    choose(menu().children.at(3).id);
    ASSERT_TRUE(turnUntil([&] { return program.state() == QProcess::NotRunning; }));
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
    ASSERT_TRUE(turnUntil([&] { return program.state() == QProcess::NotRunning; }));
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
