// An engine that cannot start ends the program with exit code 1 before any
// window shows or a message loop runs; a failing message loop ends it too.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "test_support.h"

namespace {

struct FailureCase {
    const char* name;
    const wchar_t* mode;
};

void PrintTo(const FailureCase& c, std::ostream* out) {
    *out << c.name;
}

class EngineFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(EngineFailure, EndsWithExitCode1WithoutWindowOrMessageLoop) {
    const RunResult run =
        RunProgram({.environment = {{L"VELTRAKIN_TEST_ENGINE_MODE", GetParam().mode}}});
    const Report& report = run.report;
    ASSERT_TRUE(run.started);
    ASSERT_TRUE(run.ended) << report.Text();
    EXPECT_EQ(run.exitCode, 1u) << report.Text();

    // The hooks were in place, so their silence means something.
    ASSERT_TRUE(report.Has("hooked GetMessageW")) << report.Text();
    ASSERT_TRUE(report.Has("hooked ShowWindow"));
    EXPECT_TRUE(report.Has("engine-create"));
    EXPECT_FALSE(report.Has("message-loop")) << report.Text();
    EXPECT_FALSE(report.HasLineStartingWith("show-window")) << report.Text();
    EXPECT_FALSE(report.HasLineStartingWith("register ")) << report.Text();
    EXPECT_TRUE(report.Has("exit-class-registered 0"));
}

INSTANTIATE_TEST_SUITE_P(Modes, EngineFailure,
                         ::testing::Values(FailureCase{"NoEngine", L"no-engine"},
                                           FailureCase{"NoViewController", L"no-controller"},
                                           FailureCase{"NoView", L"no-view"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EngineFailureCleanup, AnEngineWithoutViewIsReleased) {
    const RunResult run =
        RunProgram({.environment = {{L"VELTRAKIN_TEST_ENGINE_MODE", L"no-view"}}});
    EXPECT_TRUE(run.report.Has("view-controller-destroy")) << run.report.Text();
    EXPECT_TRUE(run.report.Has("engine-ended"));
}

TEST(MessageLoop, EndsOnAGetMessageErrorInsteadOfSpinning) {
    const RunResult run =
        RunProgram({.environment = {{L"VELTRAKIN_TEST_ENGINE_MODE", L"getmessage-error"}}});
    const Report& report = run.report;
    ASSERT_TRUE(run.ended) << report.Text();
    EXPECT_TRUE(report.Has("getmessage-error")) << report.Text();
    EXPECT_FALSE(report.Has("message-loop-spins")) << report.Text();
    EXPECT_EQ(run.exitCode, 1u);
    // The window and the engine are still taken down.
    EXPECT_TRUE(report.Has("view-controller-destroy"));
    EXPECT_TRUE(report.Has("exit-class-registered 0"));
}

}  // namespace
