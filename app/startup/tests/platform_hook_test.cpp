#include <gtest/gtest.h>

#include <thread>

#include "app/startup/tests/startup_fakes.h"

namespace veltrakin::app {
namespace {

class PlatformHookTest : public testing::StartupFixture {};

TEST_F(PlatformHookTest, HandleReportsUnderPlatformAndAnswersHandled) {
    DiagLog::enable(logFile().string());
    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(
        PlatformErrorHook::handle(std::make_exception_ptr(std::runtime_error("stray")), ""));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "[platform] uncaught error: stray\n\n");
    EXPECT_EQ(logText(), line("error:platform", "stray"));
}

// An exception nothing catches ends the process; its report is on disk first.
TEST_F(PlatformHookTest, ExceptionThatEscapesEverythingIsLoggedBeforeTheProcessEnds) {
    GTEST_FLAG_SET(death_test_style, "fast");
    DiagLog::enable(logFile().string());
    EXPECT_DEATH(
        {
            PlatformErrorHook::install();
            // Nothing catches on a worker thread.
            std::thread([] { throw std::runtime_error("escaped the loop"); }).join();
        },
        "");
    EXPECT_EQ(logText(), line("error:platform", "escaped the loop"));
}

}  // namespace
}  // namespace veltrakin::app
