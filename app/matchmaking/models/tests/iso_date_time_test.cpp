/*
 * Pins down parseIsoDateTime through a helper that converts its result to milliseconds. Each test
 * runs under a fixed POSIX TZ rule, so local-time readings do not depend on the machine's zone.
 * The tests cover zoned forms, zone-less local forms and texts that must be rejected.
 */
#include "app/matchmaking/models/iso_date_time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "app/matchmaking/models/listing.h"

namespace veltrakin::matchmaking {
namespace {

// Sets TZ for one test and restores it afterwards.
class FixedZone {
  public:
    // tzset makes the C library reread TZ; without it the new zone would not apply to conversions
    // in this process.
    explicit FixedZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) {
            previous_ = old;
        }
        setenv("TZ", zone, 1);
        tzset();
    }
    ~FixedZone() {
        if (previous_) {
            setenv("TZ", previous_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

  private:
    std::optional<std::string> previous_;
};

// Returns nullopt when the text does not parse, so a rejection compares equal to std::nullopt.
std::optional<std::int64_t> ms(const char* text) {
    auto parsed = parseIsoDateTime(text);
    return parsed ? std::optional<std::int64_t>(millisOf(*parsed)) : std::nullopt;
}

TEST(IsoDateTimeTest, ZonedForms) {
    FixedZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
    EXPECT_EQ(ms("2025-06-01T12:00:00Z"), 1748779200000);
    EXPECT_EQ(ms("2025-06-01 12:00:00z"), 1748779200000);
    EXPECT_EQ(ms("2025-06-01T12:00Z"), 1748779200000);
    EXPECT_EQ(ms("2025-06-01T12Z"), 1748779200000);
    EXPECT_EQ(ms("2025-06-01T12:00:00.5Z"), 1748779200500);
    // Fractions may use a comma and are truncated to milliseconds: ",123999" gives 123, not 124.
    EXPECT_EQ(ms("2025-06-01T12:00:00,123999Z"), 1748779200123);
    // Offsets are subtracted, so 13:30 at +01:30 is 12:00 UTC, the same instant as the lines
    // above.
    EXPECT_EQ(ms("2025-06-01T13:30:00+01:30"), 1748779200000);
    EXPECT_EQ(ms("2025-06-01T10:00:00-0200"), 1748779200000);
    EXPECT_EQ(ms("2025-06-01T14:00:00+02"), 1748779200000);
    // One second before the epoch gives -1000, so negative instants parse.
    EXPECT_EQ(ms("1969-12-31T23:59:59Z"), -1000);
    EXPECT_EQ(ms("9999-12-31T00:00:00Z"), millisOf(kUnknownExpiry));
    // A signed, expanded year reaches 8,640,000,000,000,000 ms, the top of the range; one
    // millisecond more is rejected in the test below.
    EXPECT_EQ(ms("+275760-09-13T00:00:00Z"), 8'640'000'000'000'000);
}

TEST(IsoDateTimeTest, TextWithoutZoneIsLocalTime) {
    FixedZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
    // Winter: UTC+1; summer: UTC+2.
    EXPECT_EQ(ms("2025-01-15T10:00:00"), 1736931600000);
    EXPECT_EQ(ms("2025-07-15 10:00:00"), 1752566400000);
    EXPECT_EQ(ms("2025-01-15"), 1736895600000);
    // The same text with Z is that UTC instant.
    EXPECT_EQ(ms("2025-01-15T10:00:00Z"), 1736935200000);

    // Listing::fromMap also reads a zone-less expiry text in local time, through readTime.
    auto l = Listing::fromMap("L", {{"expiresAt", "2025-07-15T10:00:00"}});
    EXPECT_EQ(millisOf(l.expiresAt), 1752566400000);
}

TEST(IsoDateTimeTest, RejectsWhatIsNoDateTime) {
    FixedZone zone("UTC0");
    for (const char* text : {"",
                             "soon",
                             "2025",
                             "2025-06",
                             "2025-6-01",
                             "2025-13-01",
                             "2025-02-29",
                             "2025-04-31",
                             "2025-06-01T",
                             "2025-06-01T24:00:00",
                             "2025-06-01T12:60",
                             "2025-06-01T12:00:61",
                             "2025-06-01T12:00:00.",
                             "2025-06-01T12:00:00Q",
                             "2025-06-01T12:00:00+2",
                             " 2025-06-01",
                             "2025-06-01x",
                             "+275760-09-13T00:00:00.001Z",
                             "1.7e12",
                             "true",
                             "null"}) {
        EXPECT_EQ(ms(text), std::nullopt) << text;
    }
    // A leap day parses in a leap year, while the same day in a non-leap year is among the
    // rejections.
    EXPECT_EQ(ms("2024-02-29"), 1709164800000);
}

}  // namespace
}  // namespace veltrakin::matchmaking
