// Outside text in a log line: bounded and escaped.
#include "app/diagnostics/log_text.h"

#include <gtest/gtest.h>

#include <string>

namespace veltrakin::app {
namespace {

TEST(LoggableText, EscapesAndBounds) {
    struct Case {
        const char* what;
        std::string in;
        std::size_t max;
        std::string out;
    };
    // The NUL case is built with an explicit length of 8 so the zero byte stays in the string. The
    // million-byte case with bound 4 shows that the suffix names the whole input length, not the
    // shown part.
    const Case cases[] = {
        {"a document id", "aB3-_x.9", 128, "aB3-_x.9"},
        {"empty", "", 128, ""},
        {"a forged line", "x\n2026-01-01T00:00:00.000Z [auth] signed in", 128,
         "x\\x0a2026-01-01T00:00:00.000Z [auth] signed in"},
        {"carriage return, escape and NUL", std::string("a\r\x1b[2J\0b", 8), 128,
         "a\\x0d\\x1b[2J\\x00b"},
        {"the backslash itself", "a\\x0a", 128, "a\\\\x0a"},
        {"not ASCII", "é\u202E", 128, "\\xc3\\xa9\\xe2\\x80\\xae"},
        {"DEL", "\x7f", 128, "\\x7f"},
        {"at the bound", std::string(128, 'a'), 128, std::string(128, 'a')},
        {"past the bound", std::string(1'000'000, 'a'), 4, "aaaa…(1000000 bytes)"},
    };
    // Streaming c.what names the failing case, since all cases share one assertion.
    for (const Case& c : cases) {
        EXPECT_EQ(loggableText(c.in, c.max), c.out) << c.what;
    }
}

}  // namespace
}  // namespace veltrakin::app
