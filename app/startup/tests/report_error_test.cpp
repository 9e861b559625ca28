/*
 * Checks _reportError and the reporting route. The stdout report carries the tag, the message and
 * the stack, while the log line keeps only the tag and the message. An error that is not an
 * exception, and a null pointer, each get a fixed text. Once the route is installed, a direct
 * uncaught-error report and a throw inside runGuarded both reach the log under their own tags.
 */
#include "app/startup/report_error.h"

#include <gtest/gtest.h>

#include "app/startup/tests/startup_fakes.h"

namespace veltrakin::app {
namespace {

class ReportErrorTest : public testing::StartupFixture {};

TEST_F(ReportErrorTest, PrintsWithTheStackAndLogsWithoutIt) {
    DiagLog::enable(logFile().string());
    ::testing::internal::CaptureStdout();
    _reportError(std::make_exception_ptr(std::runtime_error("boom")), "#0 frame\n#1 frame", "zone");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "[zone] uncaught error: boom\n#0 frame\n#1 frame\n");
    EXPECT_EQ(logText(), line("error:zone", "boom"));
}

TEST_F(ReportErrorTest, AnyErrorObjectAndNoLog) {
    ::testing::internal::CaptureStdout();
    _reportError(std::make_exception_ptr(42), "", "background");
    _reportError(nullptr, "", "qt");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "[background] uncaught error: unknown error\n\n[qt] uncaught error: null error\n\n");
    // DiagLog::enable is never called in this test, so no log file may appear.
    EXPECT_FALSE(std::filesystem::exists(logFile()));
}

TEST_F(ReportErrorTest, RouteHandsEveryTagToTheReport) {
    DiagLog::enable(logFile().string());
    installReportingRoute();
    ::testing::internal::CaptureStdout();
    engine::reportUncaughtError(std::make_exception_ptr(std::runtime_error("a")), "zone");
    engine::runGuarded("qt", [] { throw std::logic_error("b"); });
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(logText(), line("error:zone", "a") + line("error:qt", "b"));
}

}  // namespace
}  // namespace veltrakin::app
