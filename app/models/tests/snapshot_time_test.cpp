/*
 * Tests parseSnapshotTime, formatSnapshotTime and SnapshotTime::utcAt. Parsing accepts extended
 * and basic date-time forms with an optional fraction and zone. A zone yields Kind::utc with the
 * offset removed. No zone yields Kind::local, holding the wall-clock reading as written.
 * Formatting writes the same kind back, and each formatted text must parse to the time it came
 * from.
 */
#include "app/models/snapshot_time.h"

#include <gtest/gtest.h>

namespace veltrakin::trade {
namespace {

using std::chrono::microseconds;
using Kind = SnapshotTime::Kind;

// 2025-03-01T14:05:09 as seconds since the epoch.
constexpr std::int64_t kMarch1 = 1740837909;

// One accepted text, with the kind and the microseconds since the epoch that it must yield.
struct ParseCase {
    const char* text;
    Kind kind;
    std::int64_t micros;
};

// Offsets are subtracted to reach UTC: both 16:05:09+02:00 and 08:35:09-05:30 give 14:05:09Z.
// Fractions are cut, not rounded, to microseconds, so ,123456789 gives 123456, and a comma works
// as the decimal mark.
TEST(SnapshotTime, ParsesTheExtendedAndBasicForms) {
    // Missing fields count as zero. Dropping the seconds removes 9 s, dropping the minutes too
    // removes 309 s (5 min 9 s), and a bare date removes 50709 s (14 h 5 min 9 s). Just before the
    // epoch the count is negative: -1 µs.
    const ParseCase cases[] = {
        {"2025-03-01T14:05:09Z", Kind::utc, kMarch1 * 1'000'000},
        {"2025-03-01 14:05:09Z", Kind::utc, kMarch1 * 1'000'000},
        {"20250301T140509Z", Kind::utc, kMarch1 * 1'000'000},
        {"2025-03-01T14:05:09.5Z", Kind::utc, kMarch1 * 1'000'000 + 500'000},
        {"2025-03-01T14:05:09,123456789Z", Kind::utc, kMarch1 * 1'000'000 + 123'456},
        {"2025-03-01T16:05:09+02:00", Kind::utc, kMarch1 * 1'000'000},
        {"2025-03-01T16:05:09+0200", Kind::utc, kMarch1 * 1'000'000},
        {"2025-03-01T16:05:09+02", Kind::utc, kMarch1 * 1'000'000},
        {"2025-03-01T08:35:09-05:30", Kind::utc, kMarch1 * 1'000'000},
        {"2025-03-01T14:05:09 Z", Kind::utc, kMarch1 * 1'000'000},
        {"2025-03-01T14:05:09z", Kind::utc, kMarch1 * 1'000'000},
        // Without a zone: local wall-clock time, kept as written.
        {"2025-03-01T14:05:09", Kind::local, kMarch1 * 1'000'000},
        {"20250301 140509.25", Kind::local, kMarch1 * 1'000'000 + 250'000},
        {"2025-03-01T14:05", Kind::local, (kMarch1 - 9) * 1'000'000},
        {"2025-03-01T14", Kind::local, (kMarch1 - 309) * 1'000'000},
        {"2025-03-01", Kind::local, (kMarch1 - 50709) * 1'000'000},
        {"2024-02-29T00:00:00Z", Kind::utc, 1709164800LL * 1'000'000},
        {"1969-12-31T23:59:59.999999Z", Kind::utc, -1},
        {"+012025-03-01T00:00:00Z", Kind::utc, 317'310'307'200LL * 1'000'000},
    };
    for (const auto& c : cases) {
        const auto parsed = parseSnapshotTime(c.text);
        ASSERT_TRUE(parsed.has_value()) << c.text;
        EXPECT_EQ(parsed->kind, c.kind) << c.text;
        EXPECT_EQ(parsed->sinceEpoch.count(), c.micros) << c.text;
    }
}

// Each text must be refused as a whole. This covers impossible dates such as 2025-02-29 or April
// 31, hour 24, minute 60, a one-digit offset or month, a dot without digits, any leading or
// trailing space or junk, and years out of range.
TEST(SnapshotTime, RefusesWhatIsNoDateTime) {
    for (const char* text : {"",
                             "yesterday",
                             "2025",
                             "2025-3-1",
                             "2025-13-01",
                             "2025-02-29",
                             "2025-04-31",
                             "2025-03-01T24:00",
                             "2025-03-01T14:60",
                             "2025-03-01T14:05:61",
                             "2025-03-01T",
                             "2025-03-01X14:05",
                             "2025-03-01T14:05:09.",
                             "2025-03-01T14:05:09+2",
                             "2025-03-01T14:05:09+24:00",
                             "2025-03-01T14:05:09 ",
                             "2025-03-01T14:05:09Zjunk",
                             " 2025-03-01",
                             "1234567-01-01",
                             "+999999-01-01T00:00:00Z"}) {
        EXPECT_EQ(parseSnapshotTime(text), std::nullopt) << text;
    }
}

// Formatting always shows at least milliseconds and uses six digits only when the microseconds
// need them. Z marks only utc times, and years outside four digits get a sign and six digits.
TEST(SnapshotTime, FormatsInTheSameKindAndReadsBack) {
    const struct {
        SnapshotTime time;
        const char* text;
    } cases[] = {
        {{Kind::utc, microseconds(kMarch1 * 1'000'000)}, "2025-03-01T14:05:09.000Z"},
        {{Kind::local, microseconds(kMarch1 * 1'000'000 + 250'000)}, "2025-03-01T14:05:09.250"},
        {{Kind::utc, microseconds(kMarch1 * 1'000'000 + 123'456)}, "2025-03-01T14:05:09.123456Z"},
        {{Kind::utc, microseconds(-1)}, "1969-12-31T23:59:59.999999Z"},
        {{Kind::utc, microseconds(317'310'307'200LL * 1'000'000)}, "+012025-03-01T00:00:00.000Z"},
        {{Kind::local, microseconds(-62'198'755'200LL * 1'000'000)}, "-000001-01-01T00:00:00.000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatSnapshotTime(c.time), c.text);
        EXPECT_EQ(parseSnapshotTime(c.text), c.time) << c.text;
    }
}

TEST(SnapshotTime, InstantsFromTheClockAreUtcToTheMicrosecond) {
    // 1999 ns is cut to 1 µs, not rounded to 2.
    const auto instant = std::chrono::system_clock::time_point(std::chrono::nanoseconds(1'999));
    EXPECT_EQ(SnapshotTime::utcAt(instant), (SnapshotTime{Kind::utc, microseconds(1)}));
}

}  // namespace
}  // namespace veltrakin::trade
