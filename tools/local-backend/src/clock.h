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
    void advance(Micros by) { offset_ += by; }

  private:
    std::atomic<Micros> offset_{0};
};

}  // namespace veltrakin::backend
