// Console handling at start: a console of the parent is used, no console is
// opened without one, and a console of its own is opened only under a
// debugger.
#include <gtest/gtest.h>

#include <windows.h>

#include <sstream>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

std::vector<unsigned long> ConsoleProcesses(const Report& report) {
    std::vector<unsigned long> processes;
    std::istringstream list(report.Value("console-processes").value_or(""));
    for (unsigned long id = 0; list >> id;) {
        processes.push_back(id);
    }
    return processes;
}

unsigned long OwnProcess(const Report& report) {
    return std::stoul(report.Value("own-process").value_or("0"));
}

bool Contains(const std::vector<unsigned long>& list, unsigned long id) {
    for (unsigned long entry : list) {
        if (entry == id) {
            return true;
        }
    }
    return false;
}

// The test process with a console of its own for one test.
class WithConsole : public ::testing::Test {
  protected:
    void SetUp() override {
        output = GetStdHandle(STD_OUTPUT_HANDLE);
        error = GetStdHandle(STD_ERROR_HANDLE);
        input = GetStdHandle(STD_INPUT_HANDLE);
        FreeConsole();
        ASSERT_TRUE(AllocConsole());
    }
    void TearDown() override {
        FreeConsole();
        SetStdHandle(STD_OUTPUT_HANDLE, output);
        SetStdHandle(STD_ERROR_HANDLE, error);
        SetStdHandle(STD_INPUT_HANDLE, input);
    }

    HANDLE output = nullptr;
    HANDLE error = nullptr;
    HANDLE input = nullptr;
};

TEST_F(WithConsole, StartedFromAConsoleTheProgramAttachesToIt) {
    const RunResult run = RunToCompletion({});
    const auto processes = ConsoleProcesses(run.report);
    EXPECT_EQ(run.report.Value("console-window"), "1") << run.report.Text();
    EXPECT_TRUE(Contains(processes, GetCurrentProcessId())) << run.report.Text();
    EXPECT_TRUE(Contains(processes, OwnProcess(run.report)));
    EXPECT_FALSE(run.report.Has("resync-output-streams"));
}

TEST(WithoutConsole, StartedWithoutAConsoleTheProgramOpensNone) {
    const RunResult run = RunToCompletion({.creationFlags = DETACHED_PROCESS});
    EXPECT_EQ(run.report.Value("console-window"), "0") << run.report.Text();
    EXPECT_TRUE(ConsoleProcesses(run.report).empty());
    EXPECT_FALSE(run.report.Has("resync-output-streams"));
}

TEST(WithoutConsole, UnderADebuggerTheProgramOpensAConsoleOfItsOwn) {
    const RunResult run = RunToCompletion({.creationFlags = DETACHED_PROCESS, .debug = true});
    const auto processes = ConsoleProcesses(run.report);
    EXPECT_EQ(run.report.Value("console-window"), "1") << run.report.Text();
    EXPECT_EQ(processes, std::vector<unsigned long>{OwnProcess(run.report)});
    // The engine re-syncs its streams with the new console before it starts.
    EXPECT_LT(run.report.IndexOf("resync-output-streams"), run.report.IndexOf("engine-create"));
}

}  // namespace
