// Entry of the end-to-end test: a private Xvfb screen and a QApplication on
// it (the xcb platform, whose desktop services open addresses as the
// program's do; the offscreen one opens none). Once connected, DISPLAY is
// dropped so that xdg-open, run by the launcher, takes $BROWSER rather than
// the desktop's handler.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <string>

namespace {

pid_t startXvfb(std::string& display) {
    int fds[2];
    if (::pipe(fds) != 0) {
        return -1;
    }
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0",
                 "1280x800x24", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    char buffer[16] = {};
    std::size_t used = 0;
    while (used + 1 < sizeof buffer) {
        ssize_t n = ::read(fds[0], buffer + used, 1);
        if (n <= 0 || buffer[used] == '\n') {
            break;
        }
        ++used;
    }
    ::close(fds[0]);
    buffer[used] = '\0';
    if (used == 0) {
        return -1;
    }
    display = std::string(":") + buffer;
    return pid;
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    std::string display;
    pid_t xvfb = startXvfb(display);
    if (xvfb <= 0) {
        fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    ::setenv("DISPLAY", display.c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    int result = 1;
    {
        QApplication application(argc, argv);
        ::unsetenv("DISPLAY");
        result = RUN_ALL_TESTS();
    }
    ::kill(xvfb, SIGTERM);
    ::waitpid(xvfb, nullptr, 0);
    return result;
}
