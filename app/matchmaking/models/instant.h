// Instants of the crew records: UTC, to the millisecond.
#pragma once

#include <chrono>
#include <cstdint>

namespace veltrakin::matchmaking {

using Instant = std::chrono::sys_time<std::chrono::milliseconds>;

// The largest magnitude, in milliseconds from the epoch, an instant may have.
inline constexpr std::int64_t kMaxInstantMillis = 8'640'000'000'000'000;

inline constexpr Instant instantFromMillis(std::int64_t ms) {
    return Instant(std::chrono::milliseconds(ms));
}
inline constexpr std::int64_t millisOf(Instant t) {
    return t.time_since_epoch().count();
}

}  // namespace veltrakin::matchmaking
