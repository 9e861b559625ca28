/*
 * Helpers the tests share. RunToCompletion wraps RunProgram in non-fatal expectations, so the
 * caller still gets the result. EntryArguments turns the engine's hex "arg" lines back into bytes.
 */
#include "test_support.h"

#include <cstdlib>

std::vector<std::string> EntryArguments(const Report& report) {
    std::vector<std::string> arguments;
    for (const std::string& value : report.Values("arg")) {
        // The hex follows the first blank, and "-" gives an empty argument. For example, "0 6869"
        // gives "hi"; an odd trailing digit is dropped.
        const std::string hex = value.substr(value.find(' ') + 1);
        std::string bytes;
        for (size_t i = 0; hex != "-" && i + 1 < hex.size(); i += 2) {
            bytes.push_back(static_cast<char>(std::strtol(hex.substr(i, 2).c_str(), nullptr, 16)));
        }
        arguments.push_back(bytes);
    }
    return arguments;
}

RunResult RunToCompletion(const RunOptions& options) {
    RunResult run = RunProgram(options);
    EXPECT_TRUE(run.started) << "the program did not start";
    EXPECT_TRUE(run.ended) << "the program did not end in time\n" << run.report.Text();
    EXPECT_EQ(run.exitCode, 0u) << run.report.Text();
    EXPECT_TRUE(run.report.Has("closing")) << "the scenario did not run\n" << run.report.Text();
    return run;
}
