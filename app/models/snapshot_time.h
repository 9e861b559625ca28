// The time a market snapshot was taken, as ISO-8601 texts give it: with a
// zone designator a UTC instant, without one a local wall-clock time, kept
// as it is (no conversion). Either to the microsecond.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace veltrakin::trade {

struct SnapshotTime {
    enum class Kind { utc, local };

    Kind kind = Kind::utc;
    // utc: since 1970-01-01T00:00:00Z; local: the wall-clock time as if it
    // were UTC, since 1970-01-01T00:00:00.
    std::chrono::microseconds sinceEpoch{0};

    static SnapshotTime utcAt(std::chrono::system_clock::time_point instant);

    bool operator==(const SnapshotTime&) const = default;
};

// The extended and basic forms: a date ("2025-03-01" or "20250301"),
// optionally followed by "T" or a blank and a time ("14:05", "14:05:09",
// "140509", with an optional fraction after "." or ","), then optionally a
// zone: "Z", or a sign with hours and optional minutes ("+02", "+02:00",
// "-0530"), which may follow a blank. Separators may be left out one by
// one. None when the text is not such a date-time, names a day or time that
// does not exist, or lies more than 100,000,000 days from the epoch.
std::optional<SnapshotTime> parseSnapshotTime(std::string_view text);

// "2025-03-01T14:05:09.000Z" for an instant, the same without "Z" for a
// local time; microseconds follow the milliseconds when there are any.
// Years outside 0..9999 have a sign and six digits.
std::string formatSnapshotTime(const SnapshotTime& time);

}  // namespace veltrakin::trade
