// Small helpers shared by the program's tests.
#ifndef VELTRAKIN_HOST_WINDOWS_TESTS_RUNNER_TEST_SUPPORT_H_
#define VELTRAKIN_HOST_WINDOWS_TESTS_RUNNER_TEST_SUPPORT_H_

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_run.h"

// The entry arguments the engine received, as raw bytes (the engine reports
// each in hex, "-" when empty).
std::vector<std::string> EntryArguments(const Report& report);

// The class name the program registers its main window under.
inline constexpr const char kWindowClass[] = "VELTRAKIN_HOST_WINDOW";

// Runs the program and expects it to get through the engine's scenario and
// end with exit code 0.
RunResult RunToCompletion(const RunOptions& options);

#endif  // VELTRAKIN_HOST_WINDOWS_TESTS_RUNNER_TEST_SUPPORT_H_
