// Entry of the tests on a real desktop session of their own: the program
// runs itself again under dbus-run-session (a private session bus, from
// VELTRAKIN_PRIVATE_BUS_CONFIG), starts a private Xvfb screen and runs the
// tests with a QApplication on the xcb platform.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <QApplication>
#include <cstdio>
#include <vector>

#include "private_screen.h"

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
    const veltrakin::testing::PrivateScreen screen("1600x1000x24");
    if (screen.display().empty()) {
        fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    setenv("DISPLAY", screen.display().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
