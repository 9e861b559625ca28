/*
 * Starts Xvfb in a forked child and learns its display number through a pipe: the child hands the
 * pipe's write end to -displayfd, and the parent reads up to a newline. The pid is kept whenever
 * the fork succeeds, so the destructor ends and reaps the child even when no number arrived;
 * display() then stays empty.
 */
#include "private_screen.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace veltrakin::testing {

PrivateScreen::PrivateScreen(const std::string& geometry) {
    int fds[2];
    if (::pipe(fds) != 0) {
        return;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        ::close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0",
                 geometry.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    if (pid < 0) {
        ::close(fds[0]);
        return;
    }
    // Xvfb writes the display number once it listens.
    char buffer[16] = {};
    std::size_t used = 0;
    // Reads one byte at a time to stop at the newline, keeping one byte free for the terminator.
    while (used + 1 < sizeof buffer) {
        const ssize_t n = ::read(fds[0], buffer + used, 1);
        if (n <= 0 || buffer[used] == '\n') {
            break;
        }
        ++used;
    }
    ::close(fds[0]);
    buffer[used] = '\0';
    pid_ = pid;
    if (used == 0) {
        return;  // the destructor ends it
    }
    display_ = std::string(":") + buffer;
}

PrivateScreen::~PrivateScreen() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
}

}  // namespace veltrakin::testing
