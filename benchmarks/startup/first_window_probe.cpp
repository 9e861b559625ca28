// Starts a program under the X display of DISPLAY and reports, on one line,
// how long it took until a top-level window with the given title was mapped
// (the window is viewable then: there is no window manager to reparent it),
// and the program's resident memory once it has idled for a while after that:
//
//   first_window_probe --title Veltrakin --idle-ms 5000 -- program [args...]
//   window_ms=612.4 rss_kib=134712 anon_kib=61220 file_kib=73492 threads=9
//
// The probe watches the root window's children before it starts the program,
// so no map is missed; the clock starts just before the program is forked.
// Exit status 0 on a measurement, 1 when the program ended or no window came.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    std::string title;
    int idleMs = 5000;
    int timeoutMs = 60000;
    std::vector<char*> command;
};

std::optional<Options> parse(int argc, char** argv) {
    Options options;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--") {
            ++i;
            break;
        }
        if (i + 1 >= argc) {
            return std::nullopt;
        }
        const std::string value = argv[++i];
        if (arg == "--title") {
            options.title = value;
        } else if (arg == "--idle-ms") {
            options.idleMs = std::atoi(value.c_str());
        } else if (arg == "--timeout-ms") {
            options.timeoutMs = std::atoi(value.c_str());
        } else {
            return std::nullopt;
        }
    }
    for (; i < argc; ++i) {
        options.command.push_back(argv[i]);
    }
    if (options.command.empty() || options.title.empty() || options.idleMs < 0 ||
        options.timeoutMs <= 0) {
        return std::nullopt;
    }
    options.command.push_back(nullptr);
    return options;
}

xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name),
        nullptr);
    const xcb_atom_t result = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return result;
}

std::string textProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, XCB_ATOM_ANY, 0, 1024),
        nullptr);
    std::string text;
    if (reply != nullptr && reply->format == 8) {
        text.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                    static_cast<size_t>(xcb_get_property_value_length(reply)));
    }
    std::free(reply);
    return text;
}

// The "Key:   1234 kB" fields of /proc/<pid>/status.
std::map<std::string, long> procStatus(pid_t pid) {
    std::map<std::string, long> fields;
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        const auto colon = line.find(':');
        if (colon == std::string::npos) {
            continue;
        }
        char* end = nullptr;
        const long value = std::strtol(line.c_str() + colon + 1, &end, 10);
        if (end != line.c_str() + colon + 1) {
            fields[line.substr(0, colon)] = value;
        }
    }
    return fields;
}

bool exited(pid_t pid) {
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == pid;
}

void stop(pid_t pid) {
    kill(pid, SIGTERM);
    for (int i = 0; i < 50; ++i) {
        if (exited(pid)) {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<Options> options = parse(argc, argv);
    if (!options) {
        std::fprintf(stderr,
                     "usage: first_window_probe --title TITLE [--idle-ms MS] [--timeout-ms MS] "
                     "-- PROGRAM [ARGS...]\n");
        return 2;
    }

    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection) != 0) {
        std::fprintf(stderr, "first_window_probe: no X display\n");
        return 2;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_void_cookie_t selected =
        xcb_change_window_attributes_checked(connection, screen->root, XCB_CW_EVENT_MASK, &mask);
    if (xcb_generic_error_t* error = xcb_request_check(connection, selected)) {
        std::free(error);
        std::fprintf(stderr, "first_window_probe: cannot watch the root window\n");
        return 2;
    }
    const xcb_atom_t netWmName = atom(connection, "_NET_WM_NAME");

    const Clock::time_point started = Clock::now();
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("fork");
        return 2;
    }
    if (pid == 0) {
        // The program's own output goes with its errors: stdout is the report.
        dup2(STDERR_FILENO, STDOUT_FILENO);
        execvp(options->command[0], options->command.data());
        std::perror("execvp");
        _exit(127);
    }

    const Clock::time_point deadline = started + std::chrono::milliseconds(options->timeoutMs);
    std::optional<Clock::time_point> mapped;
    pollfd watched{xcb_get_file_descriptor(connection), POLLIN, 0};
    while (!mapped) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            const Clock::time_point now = Clock::now();
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
                const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event);
                if (map->override_redirect == 0 &&
                    (textProperty(connection, map->window, netWmName) == options->title ||
                     textProperty(connection, map->window, XCB_ATOM_WM_NAME) == options->title)) {
                    mapped = now;
                }
            }
            std::free(event);
            if (mapped) {
                break;
            }
        }
        if (mapped) {
            break;
        }
        if (xcb_connection_has_error(connection) != 0 || exited(pid) || Clock::now() > deadline) {
            std::fprintf(stderr, "first_window_probe: no window \"%s\" from %s\n",
                         options->title.c_str(), options->command[0]);
            if (!exited(pid)) {
                stop(pid);
            }
            return 1;
        }
        poll(&watched, 1, 20);
    }

    std::this_thread::sleep_for(std::chrono::milliseconds(options->idleMs));
    if (exited(pid)) {
        std::fprintf(stderr, "first_window_probe: %s ended while idle\n", options->command[0]);
        return 1;
    }
    std::map<std::string, long> status = procStatus(pid);
    stop(pid);
    xcb_disconnect(connection);

    const double windowMs = std::chrono::duration<double, std::milli>(*mapped - started).count();
    std::printf("window_ms=%.1f rss_kib=%ld anon_kib=%ld file_kib=%ld threads=%ld\n", windowMs,
                status["VmRSS"], status["RssAnon"], status["RssFile"] + status["RssShmem"],
                status["Threads"]);
    return 0;
}
