/*
 * Tests argument collection and the UTF-8 check. A helper builds a null-terminated argv from plain
 * strings so each case reads as a list. Every validity case is also run through collection between
 * a program name and a following argument, to check the empty replacement and that later arguments
 * stay.
 */
#include "entrypoint_arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// argv is taken by value, so the pointers from data() stay valid until CollectEntrypointArguments
// returns. Its size is argc, which counts the program path, and the trailing null mirrors a real
// argv.
std::vector<std::string> collect(std::vector<std::string> argv) {
    std::vector<char*> pointers;
    for (std::string& argument : argv) {
        pointers.push_back(argument.data());
    }
    pointers.push_back(nullptr);
    return CollectEntrypointArguments(static_cast<int>(argv.size()), pointers.data());
}

TEST(EntrypointArguments, EveryArgumentAfterTheProgramPathInOrder) {
    // A lone program path gives no arguments, and so does a null argv with argc 0.
    EXPECT_TRUE(collect({"/opt/Veltrakin/Veltrakin"}).empty());
    EXPECT_TRUE(CollectEntrypointArguments(0, nullptr).empty());
    EXPECT_EQ(collect({"Veltrakin", "--minimized", "", "b c"}),
              (std::vector<std::string>{"--minimized", "", "b c"}));
}

TEST(EntrypointArguments, ValidUtf8PassesAndAnythingElseBecomesTheEmptyText) {
    const struct {
        const char* what;
        std::string argument;
        bool valid;
    } cases[] = {
        {"ASCII", "--minimized", true},
        {"two-byte",
         "Gr\xC3\xBC\xC3\x9F"
         "e",
         true},
        {"three-byte", "\xE6\x97\xA5\xE6\x9C\xAC", true},
        {"four-byte", "\xF0\x9F\x9A\x80", true},
        {"highest code point", "\xF4\x8F\xBF\xBF", true},
        {"Latin-1 byte",
         "Gr\xFC\xDF"
         "e",
         false},
        {"lone continuation", "\x80", false},
        {"overlong slash", "\xC0\xAF", false},
        {"overlong three-byte", "\xE0\x80\xAF", false},
        {"surrogate", "\xED\xA0\x80", false},
        {"above U+10FFFF", "\xF4\x90\x80\x80", false},
        {"truncated", "ab\xE2\x82", false},
        {"bad continuation", "\xE2\x28\xA1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(IsValidUtf8(c.argument), c.valid);
        const auto arguments = collect({"Veltrakin", c.argument, "next"});
        // Two entries show that an invalid argument keeps its slot instead of being dropped.
        ASSERT_EQ(arguments.size(), 2u);
        EXPECT_EQ(arguments[0], c.valid ? c.argument : std::string());
        EXPECT_EQ(arguments[1], "next") << "the arguments after it are kept";
    }
}

}  // namespace
