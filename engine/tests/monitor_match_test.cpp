// A Windows monitor found among Qt's screens: by its device name, else by
// its physical rectangle.
#include "monitor_match.h"

#include <gtest/gtest.h>

namespace veltrakin::engine {
namespace {

TEST(MonitorMatch, AMonitorIsTheScreenOfItsNameOrOfItsPhysicalRectangle) {
    // Two monitors side by side: 1920x1080 at 100 %, then 3840x2160 at 150 %
    // (Qt gives it 2560x1440 device-independent pixels from x = 1920).
    const std::vector<ScreenShape> screens = {
        {"DELL P2419H", QRect(0, 0, 1920, 1080), 1.0},
        {"LG HDR 4K", QRect(1920, 0, 2560, 1440), 1.5},
    };
    struct Case {
        const char* what;
        MonitorShape monitor;
        std::optional<std::size_t> expected;
    };
    const Case cases[] = {
        {"the first by its rectangle", {"\\\\.\\DISPLAY1", QRect(0, 0, 1920, 1080)}, 0},
        {"the second by its physical size", {"\\\\.\\DISPLAY2", QRect(1920, 0, 3840, 2160)}, 1},
        {"the device-independent size is not the monitor's",
         {"\\\\.\\DISPLAY2", QRect(1920, 0, 2560, 1440)},
         std::nullopt},
        {"a name Qt gives wins over the rectangle", {"LG HDR 4K", QRect(0, 0, 1920, 1080)}, 1},
        {"a monitor Qt does not know",
         {"\\\\.\\DISPLAY3", QRect(-1280, 0, 1280, 1024)},
         std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(matchingScreen(screens, c.monitor), c.expected) << c.what;
    }
    EXPECT_EQ(matchingScreen({}, {"\\\\.\\DISPLAY1", QRect(0, 0, 1920, 1080)}), std::nullopt);
}

}  // namespace
}  // namespace veltrakin::engine
