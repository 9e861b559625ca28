// The total order of reals the ranking sorts by: not-a-number above every
// number (all not-a-numbers alike), −0 below +0. A strict weak order, so
// std::sort may use it where a plain ">" with not-a-number may not.
#pragma once

#include <cmath>

namespace veltrakin::trade {

// True when a ranks strictly above b.
inline bool ranksAbove(double a, double b) {
    const bool aNan = std::isnan(a);
    const bool bNan = std::isnan(b);
    if (aNan || bNan) {
        return aNan && !bNan;
    }
    if (a == b) {
        return !std::signbit(a) && std::signbit(b);
    }
    return a > b;
}

}  // namespace veltrakin::trade
