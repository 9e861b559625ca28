// The built program on the test's own screen and bus: how a desktop closes
// its window and lists its shown windows, the process it runs as, and a
// fixture that starts it with folders of its own and reads its log.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <xcb/xcb.h>

namespace veltrakin::desktop_background::testing {

inline std::string readText(const QString& path) {
    std::ifstream in(path.toStdString());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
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
inline bool requestClose(xcb_window_t window) {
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
inline std::vector<xcb_window_t> shownWindows() {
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
inline bool isRunning(pid_t pid) {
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
inline std::vector<std::string> commandLine(pid_t pid) {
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
inline bool copyProgramFolder(const std::filesystem::path& target) {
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

class ProgramTest : public ::testing::Test {
  protected:
    ~ProgramTest() override {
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
        for (const QString& name : addedEnvironment.keys()) {
            environment.insert(name, addedEnvironment.value(name));
        }
        return environment;
    }
    void launch(const QStringList& arguments, const QString& path = VELTRAKIN_PROGRAM) {
        program.setProcessEnvironment(environment());
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(path, arguments);
        ASSERT_TRUE(program.waitForStarted());
    }
    bool turnUntil(const std::function<bool()>& done) {
        QDeadlineTimer limit(60000);
        while (!done() && !limit.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return done();
    }
    bool ended() {
        return turnUntil([&] { return program.state() == QProcess::NotRunning; });
    }
    std::string logText() const { return readText(home.filePath("Veltrakin/logs/veltrakin.log")); }
    bool logHas(const std::string& text) {
        return turnUntil([&] { return logText().find(text) != std::string::npos; });
    }

    QTemporaryDir home;
    // Variables a test adds to the program's environment.
    QProcessEnvironment addedEnvironment;
    QProcess program;
    // A program that the test did not start itself, by its process id.
    pid_t launched = 0;
};

}  // namespace veltrakin::desktop_background::testing
