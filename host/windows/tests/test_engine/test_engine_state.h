// How the test engine behaves in one run, chosen by the runner through the
// environment.
#ifndef VELTRAKIN_HOST_WINDOWS_TESTS_TEST_ENGINE_STATE_H_
#define VELTRAKIN_HOST_WINDOWS_TESTS_TEST_ENGINE_STATE_H_

#include <windows.h>

#include <string>

// VELTRAKIN_TEST_ENGINE_MODE: "" (a working engine), "no-engine",
// "no-controller", "no-view" or "getmessage-error".
std::string TestEngineMode();

// A message the engine handles itself (giving kEngineHandledResult) and one it
// declines.
inline constexpr UINT kEngineHandledMessage = WM_APP + 0x40;
inline constexpr UINT kEngineDeclinedMessage = WM_APP + 0x41;
inline constexpr LRESULT kEngineHandledResult = 4242;

#endif  // VELTRAKIN_HOST_WINDOWS_TESTS_TEST_ENGINE_STATE_H_
