// Formatting shared by several views.
#pragma once

#include <chrono>
#include <string>

#include "app/l10n/l.h"

namespace veltrakin::app {

// The age of a time stamp as text: "just now" under 45 seconds (and for a
// time stamp in the future), else whole minutes under 60, whole hours under
// 24, else whole days. The current time is the loop's clock.
std::string relativeFromNow(const L& l, std::chrono::system_clock::time_point timestamp);

// The same against a given current time.
std::string relativeFromNow(const L& l, std::chrono::system_clock::time_point timestamp,
                            std::chrono::system_clock::time_point now);

// The same for a time stamp in milliseconds, as the crew records hold them:
// any such stamp, however far from now (the clock's own time points do not
// reach that far).
std::string relativeFromNow(const L& l, std::chrono::sys_time<std::chrono::milliseconds> timestamp,
                            std::chrono::system_clock::time_point now);

// How long the text relativeFromNow gives at `now` keeps reading so: until
// the age reaches 45 seconds, then until its next whole minute, hour or day;
// for any such stamp, however far from now, and held to a day at most.
// Always more than zero.
std::chrono::microseconds ageTextLastsFor(
    std::chrono::sys_time<std::chrono::milliseconds> timestamp,
    std::chrono::system_clock::time_point now);

}  // namespace veltrakin::app
