// The program at rest, in process CPU seconds per minute, beside a bare Qt
// Quick window of the same size, all in one run. Each case has a virtual X
// screen of its own (Xvfb 1920x1080, openbox, trayer as the XEmbed tray) and
// Qt's own choice of render path (here Mesa's software rasteriser):
//
//   the program against the local back end's demo data, signed in on the
//   board (its urgent cards pulsing, nothing touched), then minimised, then
//   closed to the tray; the program signed out on the sign-in screen, its
//   Google button waiting for a browser that never answers (its ring
//   turning); the bare window with three pulsing symbols, shown and
//   minimised, still, and with one turning ring.
//
// It prints each figure, the load of the machine before and after, and the
// ratios against the targets.
//
//   rest_cpu_benchmark [seconds per measurement, 20 by default]
//
// Needs: cmake --build --preset main --target rest_benchmark
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

#include "screen_session.h"
#include "window_marks.h"

namespace {

using veltrakin::screen_testing::countNear;
using veltrakin::screen_testing::kGoogleButtonRight;
using veltrakin::screen_testing::ScreenOptions;
using veltrakin::screen_testing::ScreenSession;
using veltrakin::screen_testing::showsSignIn;

constexpr QRgb kDanger = 0xFFEF4444;
// Time for a change of state to settle before it is measured.
constexpr unsigned kSettleSeconds = 3;

// The process's user and system time so far, in seconds.
std::optional<double> cpuSeconds(qint64 pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) {
        return std::nullopt;
    }
    // The fields after the command's closing parenthesis; utime and stime
    // are the 14th and 15th of the whole line.
    const auto close = line.rfind(')');
    if (close == std::string::npos) {
        return std::nullopt;
    }
    std::istringstream rest(line.substr(close + 2));
    std::string field;
    double utime = 0;
    double stime = 0;
    for (int index = 3; index <= 15 && rest >> field; ++index) {
        if (index == 14) {
            utime = std::stod(field);
        } else if (index == 15) {
            stime = std::stod(field);
        }
    }
    return (utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

std::string loadAverage() {
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly)) {
        return "?";
    }
    return file.readAll().split(' ').mid(0, 3).join(' ').toStdString();
}

// CPU seconds per minute of the session's program over `seconds`, after the
// state has settled; negative when the program is gone.
double measure(ScreenSession& session, int seconds) {
    QThread::sleep(kSettleSeconds);
    const qint64 pid = session.programPid();
    const auto start = cpuSeconds(pid);
    const auto from = std::chrono::steady_clock::now();
    QThread::sleep(static_cast<unsigned>(seconds));
    const auto end = cpuSeconds(pid);
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
    if (!start || !end) {
        return -1;
    }
    return (*end - *start) * 60.0 / elapsed;
}

ScreenOptions desktop() {
    ScreenOptions options;
    options.screenSize = QSize(1920, 1080);
    options.windowManager = true;
    options.tray = true;
    options.noSessionBus = true;
    return options;
}

bool fail(ScreenSession& session, const char* what) {
    std::fprintf(stderr, "%s: %s\n%s\n", what, session.error().toUtf8().constData(),
                 session.programOutput().toUtf8().constData());
    return false;
}

struct Figures {
    double board = -1;
    double minimized = -1;
    double tray = -1;
    double signInWaiting = -1;
    double barePulse = -1;
    double barePulseMinimized = -1;
    double bareStill = -1;
    double bareRing = -1;
};

void report(const char* name, double value) {
    std::printf("%-44s %8.2f CPU s/min\n", name, value);
    std::fflush(stdout);
}

bool measureBare(Figures& figures, int seconds) {
    for (const char* mode : {"pulse", "still", "ring"}) {
        ScreenOptions options = desktop();
        options.program = QStringLiteral(VELTRAKIN_BARE_WINDOW);
        options.arguments = {QString::fromLatin1(mode)};
        ScreenSession session(options);
        if (!session.startAndWaitForWindow()) {
            return fail(session, "the bare window did not show");
        }
        const double shown = measure(session, seconds);
        if (std::string(mode) == "pulse") {
            figures.barePulse = shown;
            report("bare window, three symbols pulsing", shown);
            if (!session.minimize()) {
                return fail(session, "the bare window could not be minimised");
            }
            figures.barePulseMinimized = measure(session, seconds);
            report("bare window, pulsing, minimised", figures.barePulseMinimized);
        } else if (std::string(mode) == "still") {
            figures.bareStill = shown;
            report("bare window, still", shown);
        } else {
            figures.bareRing = shown;
            report("bare window, one ring turning", shown);
        }
    }
    return true;
}

// Starts the program and presses Google on its sign-in screen: its window,
// or none (said on the error stream).
std::optional<QRect> startAndPressGoogle(ScreenSession& session) {
    const auto window = session.startAndWaitForWindow();
    if (!window || !showsSignIn(session.grabUntil(*window, showsSignIn))) {
        fail(session, "no sign-in screen");
        return std::nullopt;
    }
    if (!session.click(window->topLeft() + kGoogleButtonRight.center())) {
        fail(session, "no click");
        return std::nullopt;
    }
    return window;
}

bool measureBoard(Figures& figures, int seconds) {
    ScreenOptions options = desktop();
    options.localBackend = true;
    options.browserScript = QStringLiteral("curl -s -L -o /dev/null \"$1\" >/dev/null 2>&1 &");
    ScreenSession session(options);
    const auto window = startAndPressGoogle(session);
    if (!window) {
        return false;
    }
    const auto board = [](const QImage& shot) {
        return countNear(shot, QRect(0, 280, 420, shot.height() - 280), kDanger, 8) >= 200;
    };
    if (!board(session.grabUntil(*window, board))) {
        return fail(session, "no board");
    }
    figures.board = measure(session, seconds);
    report("program on the board, urgent cards pulsing", figures.board);
    if (!session.minimize()) {
        return fail(session, "the program could not be minimised");
    }
    figures.minimized = measure(session, seconds);
    report("program minimised", figures.minimized);
    if (!session.activateMinimized() || !session.waitForWindow() || !session.requestClose()) {
        return fail(session, "the program could not be brought back and closed to the tray");
    }
    figures.tray = measure(session, seconds);
    report("program closed to the tray", figures.tray);
    if (session.waitForWindow(std::chrono::seconds(1))) {
        std::fprintf(stderr, "the program's window did not go to the tray\n");
        return false;
    }
    return true;
}

bool measureSignIn(Figures& figures, int seconds) {
    ScreenOptions options = desktop();
    options.localBackend = true;
    // A browser that never comes back: the Google button waits, its ring
    // turning.
    options.browserScript = QStringLiteral("exit 0");
    ScreenSession session(options);
    const auto window = startAndPressGoogle(session);
    if (!window) {
        return false;
    }
    figures.signInWaiting = measure(session, seconds);
    report("program on the sign-in screen, waiting", figures.signInWaiting);
    return true;
}

void ratio(const char* name, double value, double floor, double target) {
    const double r = floor > 0 ? value / floor : 0;
    std::printf("%-44s %8.3f (target at most %.2f) %s\n", name, r, target,
                floor > 0 && r <= target ? "met" : "NOT MET");
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    std::printf("load before: %s; %d s per measurement after %u s to settle\n",
                loadAverage().c_str(), seconds, kSettleSeconds);
    Figures figures;
    if (!measureBare(figures, seconds) || !measureBoard(figures, seconds) ||
        !measureSignIn(figures, seconds)) {
        return 1;
    }
    std::printf("load after: %s\n\n", loadAverage().c_str());
    constexpr double kRestingCeiling = 0.3;
    std::printf("%-44s %8.2f (target at most %.2f) %s\n", "program minimised, CPU s/min",
                figures.minimized, kRestingCeiling,
                figures.minimized <= kRestingCeiling ? "met" : "NOT MET");
    std::printf("%-44s %8.2f (target at most %.2f) %s\n", "program in the tray, CPU s/min",
                figures.tray, kRestingCeiling, figures.tray <= kRestingCeiling ? "met" : "NOT MET");
    ratio("board / bare window pulsing", figures.board, figures.barePulse, 0.5);
    ratio("sign-in waiting / bare window's ring", figures.signInWaiting, figures.bareRing, 0.5);
    return 0;
}
