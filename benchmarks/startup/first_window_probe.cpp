// Starts a program under the X display of DISPLAY and reports, on one line,
// how long it took until a top-level window with the given title was mapped
// (the window is viewable then: there is no window manager to reparent it),
// until that window first showed content (its pixels, read from the X server
// every 10 ms from the map on, hold more than a handful of colours), and the
// program's resident memory once it has idled for a while after that:
//
//   first_window_probe --title Veltrakin --idle-ms 5000 -- program [args...]
//   window_ms=612.4 content_ms=701.9 blank_ms=89.5 rss_kib=134712 ...
//
// With --map-only (a window that stays empty) the content is not waited for
// and content_ms is the map's time.
//
// The probe watches the root window's children before it starts the program,
// so no map is missed; the clock starts just before the program is forked.
// Exit status 0 on a measurement, 1 when the program ended or no window or
// no content came.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "window_watch.h"

namespace {

using veltrakin::screen_testing::distinctColours;
using veltrakin::screen_testing::ScreenArea;
using veltrakin::screen_testing::ScreenPixels;
using veltrakin::screen_testing::WindowWatch;
using Clock = std::chrono::steady_clock;

struct Options {
    std::string title;
    int idleMs = 5000;
    int timeoutMs = 60000;
    // An empty window shows no content: only its map is timed.
    bool mapOnly = false;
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
        if (arg == "--map-only") {
            options.mapOnly = true;
            continue;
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

// When the window first shows more than a handful of colours, its pixels
// read every 10 ms from its map on; none when the deadline passes first.
std::optional<Clock::time_point> firstContent(WindowWatch& watch, xcb_window_t window,
                                              Clock::time_point deadline) {
    constexpr int kHandfulOfColours = 8;
    const std::optional<ScreenArea> area = watch.areaOf(window);
    if (!area) {
        return std::nullopt;
    }
    Clock::time_point next = Clock::now();
    while (Clock::now() < deadline) {
        const std::optional<ScreenPixels> pixels = watch.grab(*area);
        const Clock::time_point grabbed = Clock::now();
        if (!pixels) {
            return std::nullopt;
        }
        if (distinctColours(*pixels, kHandfulOfColours + 1) > kHandfulOfColours) {
            return grabbed;
        }
        next += std::chrono::milliseconds(10);
        std::this_thread::sleep_until(next);
    }
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<Options> options = parse(argc, argv);
    if (!options) {
        std::fprintf(stderr,
                     "usage: first_window_probe --title TITLE [--idle-ms MS] [--timeout-ms MS] "
                     "[--map-only] -- PROGRAM [ARGS...]\n");
        return 2;
    }

    WindowWatch watch;
    if (!watch.ok()) {
        std::fprintf(stderr, "first_window_probe: cannot watch the X display\n");
        return 2;
    }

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
    bool gone = false;
    const auto alive = [pid, &gone] {
        gone = gone || exited(pid);
        return !gone;
    };
    const auto mapped = watch.waitForMap(options->title, deadline, alive);
    if (!mapped) {
        std::fprintf(stderr, "first_window_probe: no window \"%s\" from %s\n",
                     options->title.c_str(), options->command[0]);
        if (alive()) {
            stop(pid);
        }
        return 1;
    }
    const std::optional<Clock::time_point> content =
        options->mapOnly ? std::optional<Clock::time_point>(mapped->at)
                         : firstContent(watch, mapped->window, deadline);
    if (!content) {
        std::fprintf(stderr, "first_window_probe: the window of %s showed no content\n",
                     options->command[0]);
        if (alive()) {
            stop(pid);
        }
        return 1;
    }

    std::this_thread::sleep_for(std::chrono::milliseconds(options->idleMs));
    if (!alive()) {
        std::fprintf(stderr, "first_window_probe: %s ended while idle\n", options->command[0]);
        return 1;
    }
    std::map<std::string, long> status = procStatus(pid);
    stop(pid);

    const auto ms = [started](Clock::time_point at) {
        return std::chrono::duration<double, std::milli>(at - started).count();
    };
    std::printf(
        "window_ms=%.1f content_ms=%.1f blank_ms=%.1f rss_kib=%ld anon_kib=%ld file_kib=%ld "
        "threads=%ld\n",
        ms(mapped->at), ms(*content), ms(*content) - ms(mapped->at), status["VmRSS"],
        status["RssAnon"], status["RssFile"] + status["RssShmem"], status["Threads"]);
    return 0;
}
