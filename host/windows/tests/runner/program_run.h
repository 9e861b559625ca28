// Starts the program under test as a Windows process of its own, waits for it
// to end and collects its exit code and report.
#ifndef VELTRAKIN_HOST_WINDOWS_TESTS_RUNNER_PROGRAM_RUN_H_
#define VELTRAKIN_HOST_WINDOWS_TESTS_RUNNER_PROGRAM_RUN_H_

#include <windows.h>

#include <map>
#include <string>

#include "report.h"

struct RunOptions {
    // The command line after the program path, exactly as Windows passes it.
    std::wstring arguments;
    // Extra environment of the program (and so of the test engine).
    std::map<std::wstring, std::wstring> environment;
    DWORD creationFlags = 0;
    // Start the program under this process as its debugger.
    bool debug = false;
};

struct RunResult {
    bool started = false;
    bool ended = false;  // false when it had to be stopped
    DWORD exitCode = 0;
    Report report;
};

// The program's path, from VELTRAKIN_PROGRAM.
std::wstring ProgramPath();
RunResult RunProgram(const RunOptions& options);

#endif  // VELTRAKIN_HOST_WINDOWS_TESTS_RUNNER_PROGRAM_RUN_H_
