// The settings of one trade-route ranking.
#pragma once

#include <cstdint>

namespace veltrakin::trade {

enum class RouteSort { totalProfit };
enum class RouteStockMode { bestYield };
enum class RoutesView { simple };

struct RouteQuery {
    std::int64_t cargo = 96;  // SCU
    double budget = 500'000;  // 0 or less: no limit from the budget
    RouteStockMode stockMode = RouteStockMode::bestYield;
    // With 0 they drop no route.
    double minProfitPerScu = 0;
    double minTotalProfit = 0;
    RouteSort sort = RouteSort::totalProfit;
    std::int64_t limit = 250;
};

}  // namespace veltrakin::trade
