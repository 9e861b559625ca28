// Entry of the tests on a real desktop session of their own: the program
// runs itself again under dbus-run-session (a private session bus, from
// VELTRAKIN_PRIVATE_BUS_CONFIG), starts a private Xvfb screen and runs the
// tests with a QApplication on the xcb platform.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <cstdio>
#include <string>
#include <vector>

namespace {

pid_t startXvfb(std::string& display) {
    int fds[2];
    if (::pipe(fds) != 0) {
        return -1;
    }
    pid_t pid = ::fork();
    if (pid == 0) {
        // The screen goes with the test, however the test ends, and holds
        // none of its output streams.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        ::close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0",
                 "1600x1000x24", static_cast<char*>(nullptr));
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
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
        return -1;
    }
    display = std::string(":") + buffer;
    return pid;
}

}  // namespace

int main(int argc, char** argv) {
    if (getenv("VELTRAKIN_ON_PRIVATE_BUS") == nullptr) {
        setenv("VELTRAKIN_ON_PRIVATE_BUS", "1", 1);
        std::vector<char*> command{
            const_cast<char*>("dbus-run-session"), const_cast<char*>("--config-file"),
            const_cast<char*>(VELTRAKIN_PRIVATE_BUS_CONFIG), const_cast<char*>("--")};
        for (int i = 0; i < argc; ++i) {
            command.push_back(argv[i]);
        }
        command.push_back(nullptr);
        execvp(command[0], command.data());
        perror("dbus-run-session");
        return 1;
    }
    ::testing::InitGoogleTest(&argc, argv);
    std::string display;
    const pid_t xvfb = startXvfb(display);
    if (xvfb <= 0) {
        fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    setenv("DISPLAY", display.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    int result = 1;
    {
        QApplication application(argc, argv);
        result = RUN_ALL_TESTS();
    }
    ::kill(xvfb, SIGTERM);
    ::waitpid(xvfb, nullptr, 0);
    return result;
}
