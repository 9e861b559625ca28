// Entry of the end-to-end test: a private Xvfb screen and a QApplication on
// it (the xcb platform, whose desktop services open addresses as the
// program's do; the offscreen one opens none). Once connected, DISPLAY is
// dropped so that xdg-open, run by the launcher, takes $BROWSER rather than
// the desktop's handler.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>

#include "private_screen.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    const veltrakin::testing::PrivateScreen screen("1280x800x24");
    if (screen.display().empty()) {
        fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    ::setenv("DISPLAY", screen.display().c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    QApplication application(argc, argv);
    ::unsetenv("DISPLAY");
    return RUN_ALL_TESTS();
}
