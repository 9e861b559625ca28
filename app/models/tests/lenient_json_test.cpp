/*
 * Tests the lenient JSON readers with tables of JSON literals and expected values. Each literal is
 * decoded with nlohmann::json and is streamed as the failure message. The cases cover type
 * coercion, rounding, 64-bit saturation at and just past the bounds, hexadecimal and white-space
 * handling, and the overflow and underflow paths of the real parser.
 */
#include "app/models/lenient_json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace veltrakin::trade {
namespace {

using Json = nlohmann::json;

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
const double kInf = std::numeric_limits<double>::infinity();

struct IntegerCase {
    const char* json;
    std::int64_t expected;
};

TEST(LenientReaders, Integers) {
    // 10.5 rounds to 11 and -2.5 to -3, halves going away from zero. The real
    // 9.2233720368547758e18 is 2^63 as a double, so it saturates to kMax. The text
    // "9223372036854775808" is refused and reads 0 rather than saturating.
    const IntegerCase cases[] = {
        {"42", 42},
        {"-7", -7},
        {"10.5", 11},
        {"-2.5", -3},
        {"2.4999", 2},
        {R"("0x10")", 16},
        {R"("-0x10")", -16},
        {R"(" 12 ")", 12},
        {R"("+12")", 12},
        {R"("12.5")", 0},
        {R"("0x")", 0},
        {R"("")", 0},
        {R"("abc")", 0},
        {"true", 0},
        {"null", 0},
        {"[1]", 0},
        {R"({"a":1})", 0},
        // Saturation: reals and integers beyond the 64-bit range.
        {"1e300", kMax},
        {"-1e300", kMin},
        {"9223372036854775807", kMax},
        {"18446744073709551615", kMax},
        {"9.2233720368547758e18", kMax},
        {"-9.2233720368547758e18", kMin},
        // Texts at and beyond the range.
        {R"("9223372036854775807")", kMax},
        {R"("-9223372036854775808")", kMin},
        {R"("9223372036854775808")", 0},
        {R"("-9223372036854775809")", 0},
        {R"("0x7fffffffffffffff")", kMax},
        {R"("0x8000000000000000")", 0},
        {R"("-0x8000000000000000")", kMin},
        {R"("99999999999999999999999")", 0},
    };
    // The literal is decoded before reading, so "18446744073709551615" reaches readInteger as an
    // unsigned number and "1e300" as a real.
    for (const auto& c : cases) {
        EXPECT_EQ(readInteger(Json::parse(c.json)), c.expected) << c.json;
    }
}

// The decoder refuses number literals beyond the reals' range; infinite reals
// reach the readers from texts and from values built in memory.
TEST(LenientReaders, InfiniteRealsSaturate) {
    // Infinity is at or above 2^63 and minus infinity below -2^63, so both saturate; NaN meets the
    // first check and reads 0.
    EXPECT_EQ(readInteger(Json(kInf)), kMax);
    EXPECT_EQ(readInteger(Json(-kInf)), kMin);
    EXPECT_EQ(readInteger(Json(std::nan(""))), 0);
}

TEST(LenientReaders, IntegerTextsTrimUnicodeWhiteSpace) {
    // A no-break space and a tab around the digits.
    EXPECT_EQ(parseIntegerText("\xC2\xA0\t5 "), 5);
    // Inner white space is not trimmed, so two digit groups fail.
    EXPECT_EQ(parseIntegerText("5 5"), std::nullopt);
    EXPECT_EQ(parseIntegerText("\xEF\xBC\x95"), std::nullopt);  // a full-width five
}

struct RealCase {
    const char* json;
    double expected;
};

TEST(LenientReaders, Reals) {
    // ".5" and "5." parse, while "12,5", "0x10", "inf" and "NaN" fail the grammar and read 0.
    // "0.000e999999999999" reads 0 because all its digits are zero.
    const RealCase cases[] = {
        {R"(" 12.5 ")", 12.5},
        {"true", 0},
        {"3", 3},
        {"-0.25", -0.25},
        {R"("1e3")", 1000},
        {R"("-1.5E-2")", -0.015},
        {R"(".5")", 0.5},
        {R"("5.")", 5},
        {R"("+2")", 2},
        {R"("1e400")", kInf},
        {R"("-1e400")", -kInf},
        {R"("1e-400")", 0},
        {R"("0.000e999999999999")", 0},
        {R"("12,5")", 0},
        {R"("0x10")", 0},
        {R"("inf")", 0},
        {R"("NaN")", 0},
        {R"(".")", 0},
        {R"("1e")", 0},
        {R"("")", 0},
        {"null", 0},
        {"[1.5]", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(readReal(Json::parse(c.json)), c.expected) << c.json;
    }
    // Equality cannot tell -0.0 from 0.0, so the sign of the underflowed result is checked on its
    // own.
    EXPECT_TRUE(std::signbit(*parseRealText("-1e-400")));
}

struct BooleanCase {
    const char* json;
    bool expected;
};

TEST(LenientReaders, Booleans) {
    // Only an exact 1 is true: the text "true", the number 2 and a text with a leading blank are
    // all false.
    const BooleanCase cases[] = {
        {"1", true},          {"1.0", true},   {"true", true}, {R"("1")", true},
        {R"("true")", false}, {"2", false},    {"0", false},   {"false", false},
        {R"(" 1")", false},   {"null", false}, {"[1]", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(readBoolean(Json::parse(c.json)), c.expected) << c.json;
    }
}

TEST(LenientReaders, Texts) {
    // Null gives the empty text, while other non-text values come back as their JSON text.
    EXPECT_EQ(readText(Json()), "");
    EXPECT_EQ(readText(Json("Lumen Salt")), "Lumen Salt");
    EXPECT_EQ(readText(Json(12)), "12");
    EXPECT_EQ(readText(Json(-3)), "-3");
    EXPECT_EQ(readText(Json(true)), "true");
    EXPECT_EQ(readText(Json(1.5)), "1.5");
}

TEST(LenientReaders, AbsentMembersReadAsNull) {
    // memberOf gives null for a missing key and for any non-object, such as an array.
    const Json object = Json::parse(R"({"a": 1})");
    EXPECT_TRUE(memberOf(object, "b").is_null());
    EXPECT_EQ(memberOf(object, "a"), 1);
    EXPECT_TRUE(memberOf(Json::array({1}), "a").is_null());
}

}  // namespace
}  // namespace veltrakin::trade
