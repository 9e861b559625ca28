// Entry of tests that need a session bus: the program runs itself again
// under dbus-run-session with a bus of its own (VELTRAKIN_PRIVATE_BUS_CONFIG
// names its configuration), then runs the tests with a QApplication.
#include <gtest/gtest.h>

#include <QApplication>

#include "tests/support/private_bus.h"

int main(int argc, char** argv) {
    veltrakin::testing::runOnPrivateBus(argc, argv, VELTRAKIN_PRIVATE_BUS_CONFIG);
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
