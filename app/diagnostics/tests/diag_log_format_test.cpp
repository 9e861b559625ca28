/*
 * Checks DiagLog's pure formatting, and checks that a written line's time stays UTC whatever the
 * process time zone is. Times are built from a day plus hours, minutes, seconds and microseconds.
 * The expected texts fix the rule that milliseconds always show while microseconds show only when
 * their last three digits are not zero.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <regex>
#include <string>

#include "app/diagnostics/diag_log.h"
#include "temp_folder.h"

namespace veltrakin::app {
namespace {

using namespace std::chrono;

DiagLog::TimePoint at(sys_days day, hours h, minutes m, seconds s, microseconds us) {
    return DiagLog::TimePoint(day + h + m + s + us);
}

struct StampCase {
    DiagLog::TimePoint time;
    const char* expected;
};

TEST(DiagLogFormat, TimestampHasMillisecondsAndMicrosecondsOnlyWhenNotZero) {
    // With 123456us the fraction is 123456: the first three digits give ".123" and the remainder
    // 456 is appended. With 123000us the remainder is 0, so the text stops at ".123".
    const sys_days day = 2025y / March / 1;
    const StampCase cases[] = {
        {at(day, 14h, 5min, 9s, 123000us), "2025-03-01T14:05:09.123Z"},
        {at(day, 14h, 5min, 9s, 123456us), "2025-03-01T14:05:09.123456Z"},
        {at(day, 14h, 5min, 9s, 456us), "2025-03-01T14:05:09.000456Z"},
        {at(day, 0h, 0min, 0s, 0us), "2025-03-01T00:00:00.000Z"},
        {at(sys_days(2024y / December / 31), 23h, 59min, 59s, 999999us),
         "2024-12-31T23:59:59.999999Z"},
        // Nanoseconds below a microsecond are not shown.
        {at(day, 1h, 2min, 3s, 4000us) + nanoseconds(999), "2025-03-01T01:02:03.004Z"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DiagLog::formatTimestamp(c.time), c.expected);
    }
}

TEST(DiagLogFormat, LineIsStampTagAndMessageUnchanged) {
    const auto time = at(2025y / March / 1, 14h, 5min, 9s, 123000us);
    EXPECT_EQ(DiagLog::formatLine(time, "app", "start build=15 exe=/x os=y"),
              "2025-03-01T14:05:09.123Z [app] start build=15 exe=/x os=y\n");
    EXPECT_EQ(DiagLog::formatLine(time, "error:zone", "a\nb [c]"),
              "2025-03-01T14:05:09.123Z [error:zone] a\nb [c]\n");
}

DiagLog::TimePoint fixedClock() {
    return at(2025y / July / 14, 22h, 30min, 0s, 1us);
}

// Whatever the system's time zone, the file holds UTC with "Z".
TEST(DiagLogFormat, LinesAreUtcUnderAnotherTimeZone) {
    veltrakin::testing::TempFolder dir;
    // The old value is copied before setenv, because setenv may overwrite the text that getenv
    // pointed to; null means TZ was unset, and it is removed again afterwards.
    const char* old = std::getenv("TZ");
    const std::string saved = old ? old : "";
    setenv("TZ", "Asia/Kolkata", 1);
    // tzset makes the C library read the changed TZ.
    tzset();
    DiagLog::enable(dir / "veltrakin.log");
    DiagLog::setClockForTesting(fixedClock);
    DiagLog::log("app", "x");
    DiagLog::setClockForTesting(nullptr);
    DiagLog::log("app", "y");
    const std::string text = veltrakin::testing::readFile(dir.path() / "veltrakin.log");
    DiagLog::resetForTesting();
    if (old) {
        setenv("TZ", saved.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();

    // The fixed clock's 1us gives a fraction of 1: the 0 milliseconds print as ".000", and the
    // remainder 1 adds "001".
    EXPECT_EQ(text.substr(0, text.find('\n') + 1), "2025-07-14T22:30:00.000001Z [app] x\n");
    // The live clock gives the same form.
    const std::string second = text.substr(text.find('\n') + 1);
    const std::regex form(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}(\d{3})?Z \[app\] y\n)");
    EXPECT_TRUE(std::regex_match(second, form)) << second;
}

}  // namespace
}  // namespace veltrakin::app
