// Entry of tests that need a session bus: the program runs itself again
// under dbus-run-session with a bus of its own (VELTRAKIN_PRIVATE_BUS_CONFIG
// names its configuration), then runs the tests with a QApplication.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <QApplication>
#include <cstdio>
#include <vector>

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
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
