// For test programs that need a session bus of their own: the program runs
// itself again under dbus-run-session with the given configuration, once.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

namespace veltrakin::testing {

// Returns on the private bus; otherwise replaces the process, or ends it
// with 1 when dbus-run-session cannot start.
inline void runOnPrivateBus(int argc, char** argv, const char* configFile) {
    if (getenv("VELTRAKIN_ON_PRIVATE_BUS") != nullptr) {
        return;
    }
    setenv("VELTRAKIN_ON_PRIVATE_BUS", "1", 1);
    std::vector<char*> command{const_cast<char*>("dbus-run-session"),
                               const_cast<char*>("--config-file"), const_cast<char*>(configFile),
                               const_cast<char*>("--")};
    for (int i = 0; i < argc; ++i) {
        command.push_back(argv[i]);
    }
    command.push_back(nullptr);
    execvp(command[0], command.data());
    perror("dbus-run-session");
    exit(1);
}

}  // namespace veltrakin::testing
