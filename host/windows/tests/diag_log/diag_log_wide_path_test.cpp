// The diagnostic log in a per-user folder whose name holds letters beyond
// ASCII, on Windows: each line lands in that folder, under its own name, and
// the log's tail reads it back from there.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/diagnostics/diag_log.h"

namespace veltrakin::app {
namespace {

namespace fs = std::filesystem;

TEST(DiagLogWidePath, ALogInAFolderWithNonAsciiLettersIsReadBack) {
    wchar_t temporary[MAX_PATH + 1];
    ASSERT_NE(GetTempPathW(MAX_PATH + 1, temporary), 0u);
    // Letters of no single Windows code page: Latin, Greek and Japanese.
    const fs::path base =
        fs::path(temporary) / (L"veltrakin J\u00f6rg \u03a9\u03bc\u03ad\u03b3\u03b1 "
                               L"\u65e5\u672c " +
                               std::to_wstring(GetCurrentProcessId()));
    const fs::path file = base / L"Veltrakin" / L"logs" / L"veltrakin.log";
    // As the start-up hands the path over: UTF-8 text.
    const std::u8string utf8 = file.u8string();
    DiagLog::enable(std::string(utf8.begin(), utf8.end()));
    ASSERT_TRUE(DiagLog::file());
    DiagLog::log("app", "start build=15");
    DiagLog::log("update", "check: no valid announcement");

    std::ifstream written(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("[app] start build=15\n"), std::string::npos)
        << "the line is in the folder";
    const std::string tail = DiagLog::tail();
    EXPECT_NE(tail.find("[app] start build=15\n"), std::string::npos) << tail;
    EXPECT_NE(tail.find("[update] check: no valid announcement"), std::string::npos) << tail;

    DiagLog::resetForTesting();
    written.close();
    std::error_code ignored;
    fs::remove_all(base, ignored);
}

}  // namespace
}  // namespace veltrakin::app
