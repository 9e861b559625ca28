// Ranks single-hop trade routes over the market's price rows: every buy row
// of a commodity against every sell row of the same commodity at another
// terminal, the best route kept per commodity and sell terminal, the
// highest totals first.
#pragma once

#include <cstddef>
#include <vector>

#include "app/domain/route_query.h"
#include "app/domain/trade_route.h"
#include "app/models/commodity_price.h"

namespace veltrakin::trade {

// What one ranking held at its peak (the benchmark reports it).
struct RankingStats {
    std::size_t peakRoutesHeld = 0;
};

class RouteOptimizer {
  public:
    // At most query.limit routes, the highest totals first (not-a-number
    // totals above all numbers). Routes with equal totals come in no defined
    // order. Holds one route per distinct commodity and sell terminal at most.
    std::vector<TradeRoute> findRoutes(const std::vector<CommodityPrice>& prices,
                                       const RouteQuery& query,
                                       RankingStats* stats = nullptr) const;
};

}  // namespace veltrakin::trade
