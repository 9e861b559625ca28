/*
 * Checks how values are ordered, compared and read: timestamps from year 1 to year 9999, integers
 * against reals by exact value, seed JSON with "__time__" markers, and the typed field readers.
 * The ordering tests list values in ascending order and compare every pair, so the expected sign
 * of compareValues follows from the two positions alone. The seed and reader tests show which
 * inputs are refused, and the results of those that are accepted.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "values.h"

using namespace veltrakin::backend;

namespace {

// Builds a timestamp value from whole seconds and a nanosecond part, so ordering is tested on both
// fields.
fs::Value stamp(std::int64_t seconds, int nanos = 0) {
    fs::Value v;
    v.mutable_timestamp_value()->set_seconds(seconds);
    v.mutable_timestamp_value()->set_nanos(nanos);
    return v;
}

TEST(Values, TimeStampsOrderAcrossTheWholeRange) {
    // In ascending order: the first second of year 1, before 1970, 1970
    // itself, after 2262 (where nanoseconds leave 64 bits), the last instant
    // of 9999.
    const fs::Value ordered[] = {
        stamp(-62'135'596'800),
        stamp(-1, 0),
        stamp(-1, 999'999'999),
        stamp(0),
        stamp(0, 1),
        stamp(1'700'000'000, 5),
        stamp(1'700'000'000, 6),
        stamp(9'300'000'000),
        stamp(32'503'680'000),
        stamp(253'402'300'799, 999'999'998),
        stamp(253'402'300'799, 999'999'999),
    };
    // Every pair is compared, including each value with itself, which must give 0; a pair (i, j)
    // with i < j must give -1, and the reversed pair must give 1.
    const int n = static_cast<int>(std::size(ordered));
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            EXPECT_EQ(compareValues(ordered[i], ordered[j]), i < j ? -1 : (i > j ? 1 : 0))
                << i << " vs " << j;
        }
    }
    // Equality holds at the last second of 9999 too, where a single nanosecond count would no
    // longer fit in 64 bits.
    EXPECT_TRUE(valuesEqual(stamp(253'402'300'799, 7), stamp(253'402'300'799, 7)));
}

// Wraps a double so reals can sit in the same rows as integerValue results.
fs::Value real(double d) {
    fs::Value v;
    v.set_double_value(d);
    return v;
}

// Integers and reals are ordered by their exact value, also where a real
// cannot tell neighbouring integers apart (past 2^53) and at the ends of the
// 64-bit range; NaN comes before every other number.
TEST(Values, NumbersOrderByTheirExactValue) {
    using limits = std::numeric_limits<std::int64_t>;
    // Above 2^53, neighbouring doubles are 2 apart, so 2^53 + 1 has no exact real and its row
    // holds only the integer.
    constexpr std::int64_t two53 = std::int64_t{1} << 53;
    constexpr double inf = std::numeric_limits<double>::infinity();
    // Ascending; the values of one row are equal.
    const std::vector<std::vector<fs::Value>> rows = {
        {real(std::numeric_limits<double>::quiet_NaN())},
        {real(-inf)},
        {real(-1e300)},
        {real(-9223372036854777856.0)},  // the real below -2^63
        {integerValue(limits::min()), real(-9223372036854775808.0)},
        {integerValue(limits::min() + 1)},
        {real(-two53 - 2.0), integerValue(-two53 - 2)},
        {integerValue(-two53 - 1)},
        {real(-1.5)},
        {integerValue(-1), real(-1.0)},
        {real(-0.25)},
        {integerValue(0), real(0.0)},
        {real(std::numeric_limits<double>::denorm_min())},
        {real(0.5)},
        {integerValue(1), real(1.0)},
        {integerValue(two53 - 1), real(two53 - 1.0)},
        {integerValue(two53), real(static_cast<double>(two53))},
        {integerValue(two53 + 1)},
        {integerValue(two53 + 2), real(two53 + 2.0)},
        {integerValue(limits::max() - 1)},
        {integerValue(limits::max())},
        {real(9223372036854775808.0)},  // 2^63
        {real(1e300)},
        {real(inf)},
    };
    // Each value is checked against each value in every row. Values in one row must compare 0 and
    // be equal, for example integerValue(-1) and real(-1.0). Values in different rows must follow
    // row order and be unequal, so integerValue(2^53 + 1) must sit strictly between 2^53 and 2^53
    // + 2.0.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        for (std::size_t j = 0; j < rows.size(); ++j) {
            for (const auto& a : rows[i]) {
                for (const auto& b : rows[j]) {
                    EXPECT_EQ(compareValues(a, b), i < j ? -1 : (i > j ? 1 : 0))
                        << a.ShortDebugString() << " vs " << b.ShortDebugString();
                    EXPECT_EQ(valuesEqual(a, b), i == j)
                        << a.ShortDebugString() << " vs " << b.ShortDebugString();
                }
            }
        }
    }
}

TEST(Values, SeedTimesAndIntegersThatDoNotFitAreRefused) {
    using nlohmann::json;
    // One seed input: a label for failure messages, the JSON given to jsonToValue, and whether it
    // must convert without throwing.
    struct Case {
        const char* what;
        json input;
        bool accepted;
    } cases[] = {
        {"a time", {{"__time__", 1'700'000'000'123}}, true},
        {"before 1970", {{"__time__", -86'400'000}}, true},
        {"the last millisecond of 9999", {{"__time__", 253'402'300'799'999}}, true},
        {"the first of year 1", {{"__time__", -62'135'596'800'000}}, true},
        {"a whole real", {{"__time__", 1.7e12}}, true},
        {"1e300", {{"__time__", 1e300}}, false},
        {"past 9999", {{"__time__", 253'402'300'800'000}}, false},
        {"before year 1", {{"__time__", -62'135'596'800'001}}, false},
        {"the largest integer", {{"__time__", std::numeric_limits<std::int64_t>::max()}}, false},
        {"beyond 64 bits", {{"__time__", std::numeric_limits<std::uint64_t>::max()}}, false},
        {"a fraction", {{"__time__", 1.5}}, false},
        {"not a number", {{"__time__", std::numeric_limits<double>::quiet_NaN()}}, false},
        {"an integer beyond 64 bits", {{"n", std::numeric_limits<std::uint64_t>::max()}}, false},
        {"deep inside", {{"a", json::array({{{"__time__", 1e300}}})}}, false},
    };
    // Refused inputs must throw std::invalid_argument; the last case shows that a bad time nested
    // inside an array is still found.
    for (const auto& c : cases) {
        if (c.accepted) {
            EXPECT_NO_THROW(jsonToValue(c.input)) << c.what;
        } else {
            EXPECT_THROW(jsonToValue(c.input), std::invalid_argument) << c.what;
        }
    }
    // "__time__" counts milliseconds, so -86,400,000 (one day before 1970) becomes -86,400,000,000
    // microseconds.
    EXPECT_EQ(toMicros(jsonToValue({{"__time__", -86'400'000}}).timestamp_value()),
              -86'400'000'000LL);
}

TEST(Values, DocumentReadersRefuseNumbersThatDoNotFit) {
    Fields f;
    f["huge"] = integerValue(std::numeric_limits<std::int64_t>::max());
    f["ms"] = integerValue(1'500);
    f["real"].set_double_value(1e300);
    f["twoAndAHalf"].set_double_value(2.5);
    // The largest int64 taken as milliseconds would overflow when turned into microseconds, so
    // timeField gives nullopt.
    EXPECT_EQ(timeField(f, "huge"), std::nullopt);
    // 1,500 milliseconds reads as 1,500,000 microseconds.
    EXPECT_EQ(timeField(f, "ms"), 1'500'000);
    // A real too large for 64 bits gives the caller's default of -7, not a clamped value.
    EXPECT_EQ(integerField(f, "real", -7), -7);
    // A real that fits but has a fraction is still read: 2.5 gives 2.
    EXPECT_EQ(integerField(f, "twoAndAHalf", -7), 2);
}

}  // namespace
