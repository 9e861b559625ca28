// One ranked single-hop route: a commodity bought somewhere and sold at a
// terminal.
#pragma once

#include <cstdint>

namespace veltrakin::trade {

struct TradeRoute {
    std::int64_t commodityId = 0;
    std::int64_t sellTerminalId = 0;
    double profitPerScu = 0;
    double totalProfit = 0;
    double roi = 0;  // percent

    bool operator==(const TradeRoute&) const = default;
};

}  // namespace veltrakin::trade
