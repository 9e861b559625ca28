// What the test engine does once the program's message loop runs: it looks at
// the main window, sends it the messages under test, writes what it saw to the
// report and closes the window.
#ifndef VELTRAKIN_HOST_WINDOWS_TESTS_SCENARIO_H_
#define VELTRAKIN_HOST_WINDOWS_TESTS_SCENARIO_H_

#include <windows.h>

void RunScenario(HWND view);

#endif  // VELTRAKIN_HOST_WINDOWS_TESTS_SCENARIO_H_
