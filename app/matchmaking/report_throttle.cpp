/*
 * Passes a line when none has passed within the interval before now, appending and resetting the
 * count held back meanwhile.
 */
#include "app/matchmaking/report_throttle.h"

namespace veltrakin::matchmaking {

std::optional<std::string> ReportThrottle::pass(const std::string& line, Clock::time_point now) {
    if (lastPassed_ && now < *lastPassed_ + interval_) {
        ++held_;
        return std::nullopt;
    }
    lastPassed_ = now;
    std::string out = line;
    if (held_ > 0) {
        out += " (" + std::to_string(held_) + " more held back)";
        held_ = 0;
    }
    return out;
}

}  // namespace veltrakin::matchmaking
