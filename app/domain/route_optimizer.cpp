#include "app/domain/route_optimizer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "app/domain/real_order.h"

namespace veltrakin::trade {
namespace {

// Stands for "no limit" on the quantity: 2^30 SCU.
constexpr double kUnlimited = 1073741824.0;

struct CommodityRows {
    std::int64_t commodityId = 0;
    std::vector<const CommodityPrice*> buy;
    std::vector<const CommodityPrice*> sell;
};

// The commodities in the order their first buy row appears, each with its
// buy rows (priced above 0) and sell rows (priced above 0) in input order.
std::vector<CommodityRows> groupByCommodity(const std::vector<CommodityPrice>& prices) {
    std::vector<CommodityRows> groups;
    std::unordered_map<std::int64_t, std::size_t> indexOf;
    for (const CommodityPrice& row : prices) {
        if (row.priceBuy > 0) {
            auto [it, inserted] = indexOf.try_emplace(row.idCommodity, groups.size());
            if (inserted) {
                groups.push_back({row.idCommodity, {}, {}});
            }
            groups[it->second].buy.push_back(&row);
        }
    }
    for (const CommodityPrice& row : prices) {
        if (row.priceSell > 0) {
            auto it = indexOf.find(row.idCommodity);
            if (it != indexOf.end()) {
                groups[it->second].sell.push_back(&row);
            }
        }
    }
    return groups;
}

// The smallest of the three; not-a-number when any of them is.
double smallest(double a, double b, double c) {
    if (std::isnan(a) || std::isnan(b) || std::isnan(c)) {
        return std::nan("");
    }
    return std::min({a, b, c});
}

struct RouteKey {
    std::int64_t commodityId;
    std::int64_t sellTerminalId;
    bool operator==(const RouteKey&) const = default;
};

struct RouteKeyHash {
    std::size_t operator()(const RouteKey& k) const {
        std::uint64_t h = static_cast<std::uint64_t>(k.commodityId) * 0x9E3779B97F4A7C15ULL;
        h ^= static_cast<std::uint64_t>(k.sellTerminalId) + 0x7F4A7C159E3779B9ULL + (h << 6) +
             (h >> 2);
        return static_cast<std::size_t>(h);
    }
};

}  // namespace

std::vector<TradeRoute> RouteOptimizer::findRoutes(const std::vector<CommodityPrice>& prices,
                                                   const RouteQuery& query,
                                                   RankingStats* stats) const {
    std::vector<TradeRoute> kept;
    if (prices.empty()) {
        return kept;
    }
    // Duplicates merge as the routes are made: one kept route per key, in the
    // order the keys first appear.
    std::unordered_map<RouteKey, std::size_t, RouteKeyHash> slotOf;
    const double cargo = static_cast<double>(query.cargo);

    for (const CommodityRows& group : groupByCommodity(prices)) {
        if (group.sell.empty()) {
            continue;
        }
        for (const CommodityPrice* buy : group.buy) {
            // In reals throughout: a huge quotient is never turned into an integer.
            const double affordable =
                query.budget <= 0 ? kUnlimited : std::floor(query.budget / buy->priceBuy);
            if (affordable < 1) {
                continue;
            }
            for (const CommodityPrice* sell : group.sell) {
                if (sell->idTerminal == buy->idTerminal) {
                    continue;
                }
                const double profit = sell->priceSell - buy->priceBuy;
                if (profit <= 0) {  // not-a-number goes on
                    continue;
                }
                const double stock =
                    sell->scuSellStock <= 0 ? kUnlimited : static_cast<double>(sell->scuSellStock);
                const double quantity = smallest(stock, affordable, cargo);
                if (!(quantity > 0)) {
                    continue;
                }
                const double total = quantity * profit;
                const double cost = quantity * buy->priceBuy;
                const double roi = cost > 0 ? total / cost * 100 : 0;
                const TradeRoute route{group.commodityId, sell->idTerminal, profit, total, roi};

                auto [it, inserted] =
                    slotOf.try_emplace(RouteKey{group.commodityId, sell->idTerminal}, kept.size());
                if (inserted) {
                    kept.push_back(route);
                } else if (route.totalProfit > kept[it->second].totalProfit) {
                    // Strictly greater: the first wins ties, not-a-number never replaces.
                    kept[it->second] = route;
                }
            }
        }
    }
    if (stats != nullptr) {
        stats->peakRoutesHeld = kept.size();
    }

    const std::size_t limit =
        query.limit <= 0 ? 0 : std::min(kept.size(), static_cast<std::size_t>(query.limit));
    const auto byTotal = [](const TradeRoute& a, const TradeRoute& b) {
        return ranksAbove(a.totalProfit, b.totalProfit);
    };
    std::partial_sort(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(limit), kept.end(),
                      byTotal);
    kept.resize(limit);
    return kept;
}

}  // namespace veltrakin::trade
