// The main window's position, size and minimum size at the DPI of the Wine
// prefix the test runs in (VELTRAKIN_EXPECT_DPI: 96, 120 or 144).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "test_support.h"

namespace {

struct DpiCase {
    int dpi;
    std::string windowRect;  // left top right bottom, physical pixels
    std::string minimumSize;
};

// 1280x800 at 10,10 and the minimum 1100x700, scaled by DPI / 96 and
// truncated toward zero.
const DpiCase kCases[] = {
    {96, "10 10 1290 810", "1100 700"},
    {120, "12 12 1612 1012", "1375 875"},
    {144, "15 15 1935 1215", "1650 1050"},
};

const DpiCase* CaseForPrefix() {
    const char* value = std::getenv("VELTRAKIN_EXPECT_DPI");
    const int dpi = value != nullptr ? std::atoi(value) : 96;
    for (const DpiCase& c : kCases) {
        if (c.dpi == dpi) {
            return &c;
        }
    }
    return nullptr;
}

TEST(DpiScaling, WindowIsPlacedAndLimitedInPhysicalPixels) {
    const DpiCase* expected = CaseForPrefix();
    ASSERT_NE(expected, nullptr) << "no expectations for this DPI";

    const RunResult run = RunToCompletion({});
    const Report& report = run.report;

    EXPECT_EQ(report.Value("dpi-query"), std::to_string(expected->dpi)) << report.Text();
    EXPECT_EQ(report.Value("window-dpi"), std::to_string(expected->dpi));
    EXPECT_EQ(report.Value("window-rect"), expected->windowRect);
    EXPECT_EQ(report.Value("min-track-size"), expected->minimumSize);
    // Sizing the window below the minimum stops at the minimum.
    EXPECT_EQ(report.Value("shrunk-size"), expected->minimumSize);
    // The view is created at the client size and fills the client area.
    const std::string client = report.Value("client-size").value_or("?");
    EXPECT_EQ(report.Value("view-controller-create"), client);
    EXPECT_EQ(report.Value("view-rect"), "0 0 " + client);
}

// Wine honours no DPI awareness from the manifest (it reads the setting but
// leaves the process at its default), and by default it runs every process
// per-monitor aware: the manifest's declaration is checked where Windows
// reads it, in the process's activation context.
TEST(DpiScaling, ProcessDeclaresPerMonitorV2AndRunsPerMonitorAware) {
    const RunResult run = RunToCompletion({});
    EXPECT_EQ(run.report.Value("manifest-dpi-awareness"), "PerMonitorV2") << run.report.Text();
    EXPECT_EQ(run.report.Value("dpi-awareness"), "2");  // DPI_AWARENESS_PER_MONITOR_AWARE
}

}  // namespace
