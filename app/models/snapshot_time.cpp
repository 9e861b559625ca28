/*
 * Parses ISO-8601 date-times into SnapshotTime and formats them back. parseSnapshotTime walks the
 * text once with a TextCursor: first the date through readYear and readPart, then an optional time
 * and zone. It checks the calendar, folds any offset into the seconds and tags the result utc or
 * local depending on whether a zone was given. formatSnapshotTime splits the microsecond count
 * with floor division, so times before the epoch land on the right day, and always writes the
 * extended form.
 */
#include "app/models/snapshot_time.h"

#include <string>

#include "app/util/civil_date.h"
#include "app/util/text_cursor.h"

namespace veltrakin::trade {
namespace {

// The widest span from the epoch a time may have, in seconds.
constexpr std::int64_t kMaxSeconds = 100'000'000LL * 86'400;

using util::civilFromDays;
using util::daysFromCivil;
using util::daysInMonth;
using Cursor = util::TextCursor;

// C++ division truncates toward zero, while this rounds toward negative infinity: floorDiv(-1,
// 86400) is -1, the day before the epoch, not 0.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// The year: four to six digits after an optional sign. In the basic form
// the month and day follow the year's digits at once.
bool readYear(Cursor& in, std::int64_t& year) {
    bool negative = false;
    if (in.peek('+') || in.peek('-')) {
        negative = in.next() == '-';
    }
    const std::size_t run = in.digitRun();
    if (run < 4) {
        return false;
    }
    // When a '-' follows the digit run, the whole run is the year (extended form). Otherwise the
    // last four digits are month and day, so "20250301" gives the year 2025. "2025" alone leaves
    // zero year digits and fails.
    const std::size_t yearDigits = in.at(run) == '-' ? run : run - 4;
    if (yearDigits < 4 || yearDigits > 6) {
        return false;
    }
    in.digits(yearDigits, year);
    year = negative ? -year : year;
    return true;
}

// Two digits, after an optional separator.
bool readPart(Cursor& in, char separator, std::int64_t& out) {
    // The separator is optional, so take's result is ignored; "-03" and "03" both read as 3.
    in.take(separator);
    return in.digits(2, out);
}

// Microseconds from the first six digits of a fraction; finer ones are dropped.
std::int64_t readFraction(Cursor& in) {
    std::int64_t micros = 0;
    int taken = 0;
    std::int64_t digit = 0;
    // Every fraction digit is consumed, even past the sixth, so the cursor ends after the
    // fraction, but only the first six digits count.
    while (in.peekDigit()) {
        in.digits(1, digit);
        if (taken < 6) {
            micros = micros * 10 + digit;
            ++taken;
        }
    }
    // Scales a short fraction up to microseconds: ".5" reads 5, then becomes 500000.
    for (; taken < 6; ++taken) {
        micros *= 10;
    }
    return micros;
}

// A non-negative number with leading zeros to the width.
std::string padded(std::int64_t value, std::size_t width) {
    std::string digits = std::to_string(value);
    return digits.size() < width ? std::string(width - digits.size(), '0') + digits : digits;
}

}  // namespace

SnapshotTime SnapshotTime::utcAt(std::chrono::system_clock::time_point instant) {
    return {Kind::utc, std::chrono::floor<std::chrono::microseconds>(instant.time_since_epoch())};
}

std::optional<SnapshotTime> parseSnapshotTime(std::string_view text) {
    Cursor in(text);
    std::int64_t year = 0;
    std::int64_t month = 0;
    std::int64_t day = 0;
    if (!readYear(in, year) || !readPart(in, '-', month) || !readPart(in, '-', day)) {
        return std::nullopt;
    }
    // The day is checked against daysInMonth for that year and month, so 31 in a 30-day month is
    // refused.
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) {
        return std::nullopt;
    }

    std::int64_t hour = 0;
    std::int64_t minute = 0;
    std::int64_t second = 0;
    std::int64_t micros = 0;
    bool hasZone = false;
    std::int64_t offsetSeconds = 0;
    // A bare date has no time and no zone, so it reads as local midnight.
    if (!in.atEnd()) {
        if (!in.take('T') && !in.take(' ')) {
            return std::nullopt;
        }
        if (!in.digits(2, hour)) {
            return std::nullopt;
        }
        // Minutes and seconds, each optional, each after an optional colon.
        if (in.peekDigit() || in.peek(':')) {
            if (!readPart(in, ':', minute)) {
                return std::nullopt;
            }
            if (in.peekDigit() || in.peek(':')) {
                if (!readPart(in, ':', second)) {
                    return std::nullopt;
                }
                // A fraction is read only after seconds. In "14:05.5" the '.' stays unread, so the
                // end check below refuses the text.
                if (in.take('.') || in.take(',')) {
                    if (!in.peekDigit()) {
                        return std::nullopt;
                    }
                    micros = readFraction(in);
                }
            }
        }
        // A second of 60 is refused here along with any other out-of-range part.
        if (hour > 23 || minute > 59 || second > 59) {
            return std::nullopt;
        }
        // A blank may precede a zone, but a blank followed by no zone is refused.
        const bool blank = in.take(' ');
        if (in.take('Z') || in.take('z')) {
            hasZone = true;
        } else if (in.peek('+') || in.peek('-')) {
            const std::int64_t sign = in.next() == '-' ? -1 : 1;
            std::int64_t oh = 0;
            std::int64_t om = 0;
            if (!in.digits(2, oh)) {
                return std::nullopt;
            }
            // Offset minutes are optional, so "+02", "+0200" and "+02:00" all parse.
            if ((in.peekDigit() || in.peek(':')) && !readPart(in, ':', om)) {
                return std::nullopt;
            }
            if (oh > 23 || om > 59) {
                return std::nullopt;
            }
            hasZone = true;
            // The offset is subtracted below, so 14:05 at "+02:00" becomes 12:05 UTC.
            offsetSeconds = sign * (oh * 3600 + om * 60);
        } else if (blank) {
            return std::nullopt;
        }
        if (!in.atEnd()) {
            return std::nullopt;
        }
    }

    // Six-digit years keep every figure here far inside the 64-bit range.
    const std::int64_t seconds = daysFromCivil(year, month, day) * 86400 + hour * 3600 +
                                 minute * 60 + second - offsetSeconds;
    // 100,000,000 days are 8.64e12 seconds; times 1,000,000 that is 8.64e18 microseconds, still
    // under the int64 maximum of about 9.22e18.
    if (seconds > kMaxSeconds || seconds < -kMaxSeconds) {
        return std::nullopt;
    }
    return SnapshotTime{hasZone ? SnapshotTime::Kind::utc : SnapshotTime::Kind::local,
                        std::chrono::microseconds(seconds * 1'000'000 + micros)};
}

std::string formatSnapshotTime(const SnapshotTime& time) {
    const std::int64_t micros = time.sinceEpoch.count();
    // Floor division keeps the fraction within 0..999999: -1 microsecond gives -1 seconds and a
    // fraction of 999999, which is 1969-12-31T23:59:59.999999.
    const std::int64_t seconds = floorDiv(micros, 1'000'000);
    const std::int64_t fraction = micros - seconds * 1'000'000;
    const std::int64_t days = floorDiv(seconds, 86400);
    const std::int64_t inDay = seconds - days * 86400;
    const util::CivilDate date = civilFromDays(days);

    std::string out;
    // Years 0..9999 take four plain digits; any other year gets a sign and six digits, so -44 is
    // written "-000044".
    if (date.year >= 0 && date.year <= 9999) {
        out = padded(date.year, 4);
    } else {
        out = (date.year < 0 ? "-" : "+") + padded(date.year < 0 ? -date.year : date.year, 6);
    }
    out += "-" + padded(date.month, 2) + "-" + padded(date.day, 2) + "T" + padded(inDay / 3600, 2) +
           ":" + padded(inDay / 60 % 60, 2) + ":" + padded(inDay % 60, 2) + "." +
           padded(fraction / 1000, 3);
    // The last three digits appear only when non-zero: 500,000 µs gives ".500" and 500,250 µs
    // gives ".500250".
    if (fraction % 1000 != 0) {
        out += padded(fraction % 1000, 3);
    }
    if (time.kind == SnapshotTime::Kind::utc) {
        // Only utc times end in Z, so a parsed local time formats back without a zone.
        out += 'Z';
    }
    return out;
}

}  // namespace veltrakin::trade
