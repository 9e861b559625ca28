/*
 * Parses ISO-8601 text with a text cursor, checks the calendar and clock fields, then turns the
 * wall-clock seconds into UTC either by the written offset or through the C library's local zone.
 * Local times go through localToUtc, which looks up the offset at a guessed instant and checks it
 * again there. The result is rejected when it lies outside the instant range.
 */
#include "app/matchmaking/models/iso_date_time.h"

#include <cstdint>
#include <ctime>

#include "app/util/civil_date.h"
#include "app/util/text_cursor.h"

namespace veltrakin::matchmaking {
namespace {

using Cursor = util::TextCursor;
using util::daysFromCivil;
using util::daysInMonth;

// Offset of local time from UTC, in seconds, at a UTC instant.
std::optional<std::int64_t> localOffsetAt(std::int64_t utcSeconds) {
    // localtime_r with tm_gmtoff gives the offset in force at that instant; a failed conversion
    // gives none.
    std::time_t t = static_cast<std::time_t>(utcSeconds);
    std::tm local{};
    if (localtime_r(&t, &local) == nullptr) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(local.tm_gmtoff);
}

// The UTC seconds of a local wall-clock time given as if it were UTC. Where a
// wall-clock time occurs twice or not at all (daylight-saving changes), the
// offset in force just before the change decides, as the C library does.
std::optional<std::int64_t> localToUtc(std::int64_t wallSeconds) {
    auto first = localOffsetAt(wallSeconds);
    if (!first) {
        return std::nullopt;
    }
    // Example in a zone at +3600 all year: the first offset is 3600, so guess is wall − 3600, the
    // second lookup gives 3600 again, and guess is returned.
    std::int64_t guess = wallSeconds - *first;
    auto second = localOffsetAt(guess);
    if (!second) {
        return std::nullopt;
    }
    if (*second == *first) {
        return guess;
    }
    // Near a change the two offsets differ; the second offset is used if it gives itself back at
    // its own instant, otherwise the first guess stands.
    std::int64_t other = wallSeconds - *second;
    auto third = localOffsetAt(other);
    if (third && *third == *second) {
        return other;
    }
    return guess;
}

}  // namespace

std::optional<Instant> parseIsoDateTime(std::string_view text) {
    Cursor in(text);
    std::int64_t year = 0;
    // An expanded year is a sign followed by six digits; otherwise the year is four digits.
    if (in.peek('+') || in.peek('-')) {
        bool negative = in.take('-');
        if (!negative) {
            in.take('+');
        }
        if (!in.digits(6, year)) {
            return std::nullopt;
        }
        year = negative ? -year : year;
    } else if (!in.digits(4, year)) {
        return std::nullopt;
    }
    std::int64_t month = 0;
    std::int64_t day = 0;
    if (!in.take('-') || !in.digits(2, month) || !in.take('-') || !in.digits(2, day)) {
        return std::nullopt;
    }
    // The day is checked against the month's length in that year, so 2023-02-29 gives none.
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) {
        return std::nullopt;
    }

    std::int64_t hour = 0;
    std::int64_t minute = 0;
    std::int64_t second = 0;
    std::int64_t millis = 0;
    bool hasZone = false;
    std::int64_t offsetSeconds = 0;
    // A date alone stays at 00:00:00 local time, because hasZone remains false.
    if (!in.atEnd()) {
        if (!in.take('T') && !in.take(' ')) {
            return std::nullopt;
        }
        if (!in.digits(2, hour)) {
            return std::nullopt;
        }
        // Minutes and seconds are optional: "T10" reads as 10:00:00.
        if (in.take(':')) {
            if (!in.digits(2, minute)) {
                return std::nullopt;
            }
            if (in.take(':')) {
                if (!in.digits(2, second)) {
                    return std::nullopt;
                }
                // Example: ".5" gives 5, padded to 500 ms; ".123456" keeps 123 and skips the
                // remaining digits.
                if (in.take('.') || in.take(',')) {
                    if (!in.peekDigit()) {
                        return std::nullopt;
                    }
                    // Milliseconds from the first three digits; finer ones are dropped.
                    int taken = 0;
                    std::int64_t digit = 0;
                    while (in.peekDigit()) {
                        in.digits(1, digit);
                        if (taken < 3) {
                            millis = millis * 10 + digit;
                            ++taken;
                        }
                    }
                    for (; taken < 3; ++taken) {
                        millis *= 10;
                    }
                }
            }
        }
        // Checked once all fields are read: hour 24 and second 60 are refused.
        if (hour > 23 || minute > 59 || second > 59) {
            return std::nullopt;
        }
        // A zone is read only after a time; a date alone cannot carry one.
        if (in.take('Z') || in.take('z')) {
            hasZone = true;
        } else if (in.peek('+') || in.peek('-')) {
            int sign = in.take('-') ? -1 : (in.take('+'), 1);
            std::int64_t oh = 0;
            std::int64_t om = 0;
            if (!in.digits(2, oh)) {
                return std::nullopt;
            }
            // Accepts "+HH", "+HH:MM" and "+HHMM"; example: "10:00+05:30" gives an offset of 19800
            // s and 04:30 UTC.
            if (in.take(':')) {
                if (!in.digits(2, om)) {
                    return std::nullopt;
                }
            } else if (in.peekDigit() && !in.digits(2, om)) {
                return std::nullopt;
            }
            if (oh > 23 || om > 59) {
                return std::nullopt;
            }
            hasZone = true;
            offsetSeconds = sign * (oh * 3600 + om * 60);
        }
        // Any trailing text after the time and zone makes the whole text invalid.
        if (!in.atEnd()) {
            return std::nullopt;
        }
    }

    // The wall-clock seconds of the date and time taken as if they were UTC, before any offset is
    // applied.
    std::int64_t wall =
        daysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
    std::int64_t utc = 0;
    if (hasZone) {
        utc = wall - offsetSeconds;
    } else {
        auto converted = localToUtc(wall);
        if (!converted) {
            return std::nullopt;
        }
        utc = *converted;
    }
    // At most 6-digit years: far inside the 64-bit range before this check.
    std::int64_t ms = utc * 1000 + millis;
    if (ms > kMaxInstantMillis || ms < -kMaxInstantMillis) {
        return std::nullopt;
    }
    return instantFromMillis(ms);
}

}  // namespace veltrakin::matchmaking
