// Proleptic Gregorian calendar arithmetic shared by the date-time readers.
#pragma once

#include <cstdint>

namespace veltrakin::util {

bool isLeapYear(std::int64_t year);

// The days in a month (1 to 12) of a year.
std::int64_t daysInMonth(std::int64_t year, std::int64_t month);

// Days from 1970-01-01 of a date, and back.
std::int64_t daysFromCivil(std::int64_t year, std::int64_t month, std::int64_t day);

struct CivilDate {
    std::int64_t year, month, day;
};

CivilDate civilFromDays(std::int64_t days);

}  // namespace veltrakin::util
