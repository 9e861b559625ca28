// The command line reaches the application as UTF-8 entry arguments, and only
// an exact "--minimized" keeps the window hidden.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

struct ArgumentsCase {
    const char* name;
    std::wstring commandLine;  // after the program path
    std::vector<std::string> arguments;
    bool shown;
};

void PrintTo(const ArgumentsCase& c, std::ostream* out) {
    *out << c.name;
}

const ArgumentsCase kCases[] = {
    {"None", L"", {}, true},
    {"Minimized", L"--minimized", {"--minimized"}, false},
    {"MinimizedAmongOthers", L"first --minimized last", {"first", "--minimized", "last"}, false},
    {"CapitalM", L"--Minimized", {"--Minimized"}, true},
    {"WithValue", L"--minimized=1", {"--minimized=1"}, true},
    {"QuotedMinimized", L"\"--minimized\"", {"--minimized"}, false},
    {"Quoting",
     L"\"two words\" say\\\"hi\\\" C:\\path\\",
     {"two words", "say\"hi\"", "C:\\path\\"},
     true},
    {"NonAscii",
     L"Gr\u00fc\u00dfe \u2713 \U0001D11E",
     {"Gr\xc3\xbc\xc3\x9f"
      "e",
      "\xe2\x9c\x93", "\xf0\x9d\x84\x9e"},
     true},
    // An unpaired surrogate: that argument, and only that one, is empty.
    {"UnpairedSurrogate",
     std::wstring(L"before x") + wchar_t(0xD800) + L"y after",
     {"before", "", "after"},
     true},
};

class EntryArgumentsTest : public ::testing::TestWithParam<ArgumentsCase> {};

TEST_P(EntryArgumentsTest, ReachTheEngineAndDecideTheWindowsVisibility) {
    const RunResult run = RunToCompletion({.arguments = GetParam().commandLine});
    const Report& report = run.report;

    EXPECT_EQ(report.Value("argc"), std::to_string(GetParam().arguments.size())) << report.Text();
    EXPECT_EQ(EntryArguments(report), GetParam().arguments);

    // The first frame comes either way; the window shows only without the flag.
    EXPECT_TRUE(report.Has("frame"));
    EXPECT_EQ(report.Value("after-first-frame-visible"), GetParam().shown ? "1" : "0");
    EXPECT_EQ(report.Value("visible"), GetParam().shown ? "1" : "0");
    EXPECT_EQ(report.Values("show-window").size(), GetParam().shown ? 1u : 0u) << report.Text();
}

INSTANTIATE_TEST_SUITE_P(CommandLine, EntryArgumentsTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
