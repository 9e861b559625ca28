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
constexpr std::size_t kNoSlot = static_cast<std::size_t>(-1);

struct BuyRow {
    std::int64_t terminal;
    double price;
};

struct SellRow {
    std::int64_t terminal;
    double price;
    double stock;          // SCU it takes; kUnlimited for 0 or less
    std::size_t keyIndex;  // its terminal among the commodity's sell terminals
};

struct CommodityRows {
    std::int64_t commodityId = 0;
    std::vector<BuyRow> buy;
    std::vector<SellRow> sell;
    std::size_t sellTerminals = 0;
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
                groups.push_back({row.idCommodity, {}, {}, 0});
            }
            groups[it->second].buy.push_back({row.idTerminal, row.priceBuy});
        }
    }
    std::vector<std::unordered_map<std::int64_t, std::size_t>> terminalsOf(groups.size());
    for (const CommodityPrice& row : prices) {
        if (!(row.priceSell > 0)) {
            continue;
        }
        auto it = indexOf.find(row.idCommodity);
        if (it == indexOf.end()) {
            continue;
        }
        auto& terminals = terminalsOf[it->second];
        const std::size_t key =
            terminals.try_emplace(row.idTerminal, terminals.size()).first->second;
        const double stock =
            row.scuSellStock <= 0 ? kUnlimited : static_cast<double>(row.scuSellStock);
        groups[it->second].sell.push_back({row.idTerminal, row.priceSell, stock, key});
    }
    for (std::size_t g = 0; g < groups.size(); ++g) {
        groups[g].sellTerminals = terminalsOf[g].size();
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

}  // namespace

std::vector<TradeRoute> RouteOptimizer::findRoutes(const std::vector<CommodityPrice>& prices,
                                                   const RouteQuery& query,
                                                   RankingStats* stats) const {
    std::vector<TradeRoute> kept;
    if (prices.empty()) {
        return kept;
    }
    const double cargo = static_cast<double>(query.cargo);

    for (const CommodityRows& group : groupByCommodity(prices)) {
        if (group.sell.empty()) {
            continue;
        }
        // Duplicates merge as the routes are made: one kept route per
        // commodity and sell terminal, in the order the keys first appear.
        // slotOf: where each sell terminal's route stands in kept.
        std::vector<std::size_t> slotOf(group.sellTerminals, kNoSlot);
        for (const BuyRow& buy : group.buy) {
            // In reals throughout: a huge quotient is never turned into an integer.
            const double affordable =
                query.budget <= 0 ? kUnlimited : std::floor(query.budget / buy.price);
            if (affordable < 1) {
                continue;
            }
            for (const SellRow& sell : group.sell) {
                if (sell.terminal == buy.terminal) {
                    continue;
                }
                const double profit = sell.price - buy.price;
                if (profit <= 0) {  // not-a-number goes on
                    continue;
                }
                const double quantity = smallest(sell.stock, affordable, cargo);
                if (!(quantity > 0)) {
                    continue;
                }
                const double total = quantity * profit;
                const double cost = quantity * buy.price;
                const double roi = cost > 0 ? total / cost * 100 : 0;

                std::size_t& slot = slotOf[sell.keyIndex];
                if (slot == kNoSlot) {
                    slot = kept.size();
                    kept.push_back({group.commodityId, sell.terminal, profit, total, roi});
                } else if (total > kept[slot].totalProfit) {
                    // Strictly greater: the first wins ties, not-a-number never replaces.
                    kept[slot] = {group.commodityId, sell.terminal, profit, total, roi};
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
