#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

namespace veltrakin::backend {

// Microseconds since 1970-01-01 UTC.
using Micros = std::int64_t;

// The back end's clock: the system clock plus an offset that tests move forward
// through a hook, so limits (ticket lifetimes, token expiry, beacon expiry) can
// be crossed without waiting.
class Clock {
  public:
    Micros now() const {
        auto sys = std::chrono::duration_cast<std::chrono::microseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
        return sys + offset_.load();
    }
    std::int64_t nowSeconds() const { return now() / 1'000'000; }
    std::int64_t nowMillis() const { return now() / 1'000; }
    // Moves the clock forward by `by` (0 to kMaxOffset); false, and no move,
    // when the total offset would pass kMaxOffset.
    bool advance(Micros by) {
        Micros current = offset_.load();
        do {
            if (by < 0 || by > kMaxOffset - current) {
                return false;
            }
        } while (!offset_.compare_exchange_weak(current, current + by));
        return true;
    }

    // About 30 years: far past any lifetime, and far from overflowing 64 bits.
    static constexpr Micros kMaxOffset = 1'000'000'000LL * 1'000'000;

  private:
    std::atomic<Micros> offset_{0};
};

}  // namespace veltrakin::backend
