// RouteOptimizer::findRoutes over generated markets: a realistic one (about
// 10,000 price rows over 200 commodities and 150 terminals) and a large one
// (about 200,000 rows, one commodity of them traded at 5,000 terminals).
// Reports the time per ranking and the peak number of routes held.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "app/domain/route_optimizer.h"

namespace {

using veltrakin::trade::CommodityPrice;
using veltrakin::trade::RankingStats;
using veltrakin::trade::RouteOptimizer;
using veltrakin::trade::RouteQuery;

// A row buys, sells or both, at prices around the commodity's base price.
CommodityPrice priceRow(std::mt19937& random, std::int64_t commodity, std::int64_t terminal) {
    CommodityPrice p;
    p.idCommodity = commodity;
    p.idTerminal = terminal;
    const double base = 5.0 + static_cast<double>(commodity % 97) * 40.0;
    const unsigned kind = random() % 3;
    if (kind != 1) {
        p.priceBuy = base * (0.8 + static_cast<double>(random() % 200) / 1000.0);
    }
    if (kind != 0) {
        p.priceSell = base * (0.9 + static_cast<double>(random() % 300) / 1000.0);
        p.scuSellStock = static_cast<std::int64_t>(random() % 4000);
    }
    return p;
}

std::vector<CommodityPrice> market(std::size_t rows, std::int64_t commodities,
                                   std::int64_t terminals, std::size_t wideRows) {
    std::mt19937 random(20250301);
    std::vector<CommodityPrice> prices;
    prices.reserve(rows);
    // One commodity traded at wideRows terminals.
    for (std::size_t i = 0; i < wideRows; ++i) {
        prices.push_back(priceRow(random, commodities, 1000 + static_cast<std::int64_t>(i)));
    }
    while (prices.size() < rows) {
        prices.push_back(priceRow(random, static_cast<std::int64_t>(random() % commodities),
                                  static_cast<std::int64_t>(random() % terminals)));
    }
    return prices;
}

void rank(benchmark::State& state, const std::vector<CommodityPrice>& prices) {
    const RouteOptimizer optimizer;
    const RouteQuery query;
    RankingStats stats;
    std::size_t kept = 0;
    for (auto _ : state) {
        auto routes = optimizer.findRoutes(prices, query, &stats);
        kept = routes.size();
        benchmark::DoNotOptimize(routes.data());
    }
    state.counters["price_rows"] = static_cast<double>(prices.size());
    state.counters["peak_routes_held"] = static_cast<double>(stats.peakRoutesHeld);
    state.counters["routes_kept"] = static_cast<double>(kept);
}

void BM_FindRoutesRealistic(benchmark::State& state) {
    static const auto prices = market(10'000, 200, 150, 0);
    rank(state, prices);
}
BENCHMARK(BM_FindRoutesRealistic)->Unit(benchmark::kMillisecond);

void BM_FindRoutesLarge(benchmark::State& state) {
    static const auto prices = market(200'000, 200, 150, 5'000);
    rank(state, prices);
}
BENCHMARK(BM_FindRoutesLarge)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
