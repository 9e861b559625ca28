// Keeps a report that may repeat many times a second (a listener failing
// on every reconnect) to one line per interval on the loop's clock. The
// first report passes at once; the next one that passes says how many were
// held back since.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

namespace veltrakin::matchmaking {

class ReportThrottle {
  public:
    using Clock = std::chrono::system_clock;

    explicit ReportThrottle(std::chrono::milliseconds interval) : interval_(interval) {}

    // The line to write now, or none when it is held back.
    std::optional<std::string> pass(const std::string& line, Clock::time_point now);

  private:
    std::chrono::milliseconds interval_;
    std::optional<Clock::time_point> lastPassed_;
    std::size_t held_ = 0;
};

}  // namespace veltrakin::matchmaking
