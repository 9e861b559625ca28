// The report file: one event per line, appended and flushed at once so that
// the runner sees every line even when the program is stopped.
#ifndef VELTRAKIN_HOST_WINDOWS_TESTS_REPORT_H_
#define VELTRAKIN_HOST_WINDOWS_TESTS_REPORT_H_

#include <windows.h>

#include <string>

void Record(const std::string& line);
std::string Utf8(const wchar_t* text);
std::string Hex(const std::string& bytes);
std::string RectText(const RECT& rect);
// The value of an environment variable, or the empty text.
std::string Environment(const char* name);

#endif  // VELTRAKIN_HOST_WINDOWS_TESTS_REPORT_H_
