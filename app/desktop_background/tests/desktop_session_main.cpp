// Entry of the tests on a real desktop session of their own: the program
// runs itself again under dbus-run-session (a private session bus, from
// VELTRAKIN_PRIVATE_BUS_CONFIG), starts a private Xvfb screen and runs the
// tests with a QApplication on the xcb platform.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <cstdio>

#include "private_screen.h"
#include "tests/support/private_bus.h"

int main(int argc, char** argv) {
    veltrakin::testing::runOnPrivateBus(argc, argv, VELTRAKIN_PRIVATE_BUS_CONFIG);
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
