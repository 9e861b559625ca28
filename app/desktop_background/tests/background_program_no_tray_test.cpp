// The built program on a desktop that shows no tray: nothing on the private
// bus answers as a StatusNotifierWatcher and the private screen has no X
// tray. Hiding the window there would lose it for good, so the program keeps
// its window and closing it ends the program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_session.h"

namespace veltrakin::desktop_background {
namespace {

using testing::requestClose;
using testing::shownWindows;

using BackgroundProgramWithoutTrayTest = testing::ProgramTest;

TEST_F(BackgroundProgramWithoutTrayTest, StartedMinimizedItShowsTheWindowAndClosingEndsIt) {
    launch({"--minimized"});
    ASSERT_TRUE(logHas("[error:background] tray_unavailable"));
    const std::string log = logText();
    EXPECT_NE(log.find("[bg] tray unavailable"), std::string::npos) << log;
    EXPECT_EQ(log.find("[bg] started"), std::string::npos) << "the start ended at the tray";

    std::vector<xcb_window_t> windows;
    ASSERT_TRUE(turnUntil([&] {
        windows = shownWindows();
        return !windows.empty();
    })) << "the window kept hidden for \"--minimized\" is shown";

    ASSERT_TRUE(requestClose(windows.front()));
    ASSERT_TRUE(ended()) << "closing is the window's own again";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
}

}  // namespace
}  // namespace veltrakin::desktop_background
