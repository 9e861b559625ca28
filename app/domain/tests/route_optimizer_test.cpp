/*
 * Checks RouteOptimizer::findRoutes against hand-traced cases, infinite and not-a-number values,
 * the limit, and a reference builder run on seeded random inputs. The reference makes every route,
 * keeps the best per commodity and sell terminal, and is compared with the optimizer's output. The
 * file also checks the order ranksAbove gives doubles, which both the ranking and these checks
 * rely on, and the peak count of routes the optimizer holds.
 */
#include "app/domain/route_optimizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <tuple>

#include "app/domain/real_order.h"

namespace veltrakin::trade {
namespace {

const double kInf = std::numeric_limits<double>::infinity();
const double kNan = std::numeric_limits<double>::quiet_NaN();

// Stock defaults to 0, which the cases below treat as no limit on the sell side.
CommodityPrice row(std::int64_t commodity, std::int64_t terminal, double buy, double sell,
                   std::int64_t stock = 0) {
    CommodityPrice p;
    p.idCommodity = commodity;
    p.idTerminal = terminal;
    p.priceBuy = buy;
    p.priceSell = sell;
    p.scuSellStock = stock;
    return p;
}

// A default query: cargo 96, budget 500,000, limit 250, no minimum profits.
std::vector<TradeRoute> rank(const std::vector<CommodityPrice>& prices, RouteQuery query = {}) {
    return RouteOptimizer().findRoutes(prices, query);
}

// Traced with the defaults: a buy at 100 affords floor(500,000 ÷ 100) = 5,000 units and the cargo
// caps them at 96. Profit 50 then gives a total of 4,800 and a roi of 4,800 ÷ (96 × 100) × 100 =
// 50. The buyer at 90 gives profit 60 and a total of 5,760, which beats 4,800.
TEST(RouteOptimizer, TheWorkedCases) {
    const struct {
        const char* what;
        std::vector<CommodityPrice> prices;
        std::vector<TradeRoute> expected;
    } cases[] = {
        {"no rows", {}, {}},
        {"stock 0 is no limit: 96 of 5,000 affordable",
         {row(1, 1, 100, 0), row(1, 2, 0, 150, 0)},
         {{1, 2, 50, 4800, 50}}},
        {"stock 10 caps", {row(1, 1, 100, 0), row(1, 2, 0, 150, 10)}, {{1, 2, 50, 500, 50}}},
        {"a buy price of 600,000 affords none", {row(1, 1, 600'000, 0), row(1, 2, 0, 700'000)}, {}},
        {"the own terminal", {row(1, 1, 100, 150)}, {}},
        {"equal prices", {row(1, 1, 100, 0), row(1, 2, 0, 100)}, {}},
        {"a lower sell price", {row(1, 1, 100, 0), row(1, 2, 0, 99)}, {}},
        {"another commodity", {row(1, 1, 100, 0), row(2, 2, 0, 150)}, {}},
        {"a sell row with no buy group", {row(1, 2, 0, 150)}, {}},
        {"two buyers into one seller: the higher total",
         {row(1, 1, 100, 0), row(1, 3, 90, 0), row(1, 2, 0, 150)},
         {{1, 2, 60, 5760, 5760 / (96 * 90.0) * 100}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rank(c.prices), c.expected) << c.what;
    }
}

// Both buyers give the identical route; a route carries no buy terminal, so which buyer was kept
// cannot show.
TEST(RouteOptimizer, TwoBuyersWithEqualTotalsIntoOneSellerMakeOneRoute) {
    const auto routes = rank({row(1, 1, 100, 0), row(1, 3, 100, 0), row(1, 2, 0, 150)});
    ASSERT_EQ(routes.size(), 1u);
    EXPECT_EQ(routes[0], (TradeRoute{1, 2, 50, 4800, 50}));
}

TEST(RouteOptimizer, KeepsTheHighestTotalsUpToTheLimit) {
    std::vector<CommodityPrice> prices;
    // Commodity i has one buy at 100 and one sell at 101 + i on another terminal, so 300 distinct
    // keys with 300 distinct totals.
    for (int i = 0; i < 300; ++i) {
        prices.push_back(row(i, 1, 100, 0));
        prices.push_back(row(i, 2, 0, 101 + i));  // total 96 × (1 + i)
    }
    const auto routes = rank(prices);
    ASSERT_EQ(routes.size(), 250u);
    for (std::size_t i = 0; i < routes.size(); ++i) {
        // Route i is commodity 299 − i, so commodities 0 to 49 fall below the limit of 250.
        EXPECT_EQ(routes[i].commodityId, 299 - static_cast<std::int64_t>(i));
        EXPECT_EQ(routes[i].totalProfit, 96.0 * (300 - static_cast<double>(i)));
    }
    EXPECT_EQ(rank(prices, RouteQuery{.limit = 3}).size(), 3u);
    EXPECT_TRUE(rank(prices, RouteQuery{.limit = 0}).empty());
}

TEST(RouteOptimizer, ABudgetOfZeroOrLessAffordsTwoToThe30) {
    for (double budget : {0.0, -5.0}) {
        // A cargo of 2^40 leaves the unlimited budget's 2^30 as the smallest bound; the profit
        // (1e9 + 1) − 1e9 is exactly 1, so the total is 2^30.
        const RouteQuery query{.cargo = std::int64_t{1} << 40, .budget = budget};
        const auto routes = rank({row(1, 1, 1e9, 0), row(1, 2, 0, 1e9 + 1)}, query);
        ASSERT_EQ(routes.size(), 1u) << budget;
        EXPECT_EQ(routes[0].totalProfit, 1073741824.0) << budget;
    }
}

TEST(RouteOptimizer, HugeQuotientsStayReal) {
    // 500,000 ÷ 1e-300 is far beyond every integer; the cargo decides.
    const auto routes = rank({row(1, 1, 1e-300, 0), row(1, 2, 0, 1)});
    ASSERT_EQ(routes.size(), 1u);
    // 1 − 1e-300 rounds to 1 in double, so this is 96, the cargo times the profit.
    EXPECT_EQ(routes[0].totalProfit, 96 * (1 - 1e-300));
}

TEST(RouteOptimizer, InfinitePricesAndTotalsThatAreNotANumber) {
    // An infinite sell price: an infinite profit and total; the roi is infinite too.
    const auto infinite = rank({row(1, 1, 100, 0), row(1, 2, 0, kInf)});
    ASSERT_EQ(infinite.size(), 1u);
    EXPECT_EQ(infinite[0].totalProfit, kInf);
    // An infinite buy price affords nothing with a budget...
    EXPECT_TRUE(rank({row(1, 1, kInf, 0), row(1, 2, 0, kInf)}).empty());
    // ...and without one, ∞ − ∞ is a profit that is not a number, which is
    // kept and ranks above every number wherever it stands in the input.
    const RouteQuery unlimited{.budget = 0};
    const std::vector<CommodityPrice> notANumber{row(1, 1, kInf, 0), row(1, 2, 0, kInf)};
    const std::vector<CommodityPrice> high{row(2, 1, 10, 0), row(2, 2, 0, 30)};  // 96 × 20
    const std::vector<CommodityPrice> low{row(3, 1, 10, 0), row(3, 2, 0, 20)};   // 96 × 10
    const struct {
        const char* where;
        std::vector<std::vector<CommodityPrice>> commodities;
    } orders[] = {
        {"first", {notANumber, high, low}},
        {"between", {high, notANumber, low}},
        {"last", {high, low, notANumber}},
        {"last, after the lower first", {low, high, notANumber}},
    };
    for (const auto& order : orders) {
        SCOPED_TRACE(order.where);
        std::vector<CommodityPrice> prices;
        for (const auto& rows : order.commodities) {
            prices.insert(prices.end(), rows.begin(), rows.end());
        }
        const auto ranked = rank(prices, unlimited);
        ASSERT_EQ(ranked.size(), 3u);
        EXPECT_TRUE(std::isnan(ranked[0].totalProfit)) << ranked[0].totalProfit;
        EXPECT_TRUE(std::isnan(ranked[0].roi));
        EXPECT_EQ(ranked[1].totalProfit, 1920);
        EXPECT_EQ(ranked[2].totalProfit, 960);
    }
    // A route that is not a number never takes a key's place, nor loses it.
    const auto held = rank({row(1, 3, 10, 0), row(1, 1, kInf, 0), row(1, 2, 0, kInf)}, unlimited);
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0].totalProfit, kInf);
}

TEST(RouteOptimizer, RowsPricedNotANumberBuyAndSellNothing) {
    // A NaN price fails > 0, so in the reference builder below such a row counts as neither buyer
    // nor seller.
    EXPECT_TRUE(rank({row(1, 1, kNan, 0), row(1, 2, 0, 150)}).empty());
    EXPECT_TRUE(rank({row(1, 1, 100, 0), row(1, 2, 0, kNan)}).empty());
}

TEST(RealOrder, NotANumberAboveEveryNumberAndMinusZeroBelowZero) {
    // Listed strictly from highest to lowest under ranksAbove: NaN, +∞, finite numbers, +0 above
    // −0, then −∞.
    const double ordered[] = {kNan, kInf, 1e308, 1, 0.0, -0.0, -1, -kInf};
    for (std::size_t i = 0; i < std::size(ordered); ++i) {
        EXPECT_FALSE(ranksAbove(ordered[i], ordered[i])) << i;
        for (std::size_t j = i + 1; j < std::size(ordered); ++j) {
            EXPECT_TRUE(ranksAbove(ordered[i], ordered[j])) << i << " " << j;
            EXPECT_FALSE(ranksAbove(ordered[j], ordered[i])) << i << " " << j;
        }
    }
    EXPECT_FALSE(ranksAbove(kNan, -kNan));
    EXPECT_FALSE(ranksAbove(-kNan, kNan));

    std::vector<double> values = {1, -0.0, kNan, 0.0, -kInf, kNan, 5, -0.0};
    // std::sort needs a strict weak order, which the loop above checks on these values; sorted,
    // they read NaN, NaN, 5, 1, 0.0, −0.0, −0.0, −∞.
    std::sort(values.begin(), values.end(), ranksAbove);
    EXPECT_TRUE(std::isnan(values[0]) && std::isnan(values[1]));
    EXPECT_EQ(values[2], 5);
    EXPECT_FALSE(std::signbit(values[4]));
    EXPECT_TRUE(std::signbit(values[5]) && std::signbit(values[6]));
    EXPECT_EQ(values[7], -kInf);
}

// The ranking as its steps read: every route made, then the duplicates
// removed by their text key, then sorted.
std::vector<TradeRoute> buildAllThenDedupe(const std::vector<CommodityPrice>& prices,
                                           const RouteQuery& q) {
    // Every qualifying buy-sell pair, in order of each commodity's first buy row, then buy row,
    // then sell row.
    std::vector<TradeRoute> all;
    std::vector<std::int64_t> order;
    // Rows group by commodity; one row can be both a buy and a sell, and a price not above 0, NaN
    // included, leaves the row out of that side.
    std::map<std::int64_t, std::vector<CommodityPrice>> buys, sells;
    for (const auto& p : prices) {
        if (p.priceBuy > 0) {
            if (!buys.contains(p.idCommodity)) {
                order.push_back(p.idCommodity);
            }
            buys[p.idCommodity].push_back(p);
        }
        if (p.priceSell > 0) {
            sells[p.idCommodity].push_back(p);
        }
    }
    for (std::int64_t c : order) {
        for (const auto& b : buys[c]) {
            const double affordable =
                q.budget <= 0 ? 1073741824.0 : std::floor(q.budget / b.priceBuy);
            if (affordable < 1) {
                continue;
            }
            for (const auto& s : sells[c]) {
                // A NaN difference, as from ∞ − ∞, fails ≤ 0 and so passes.
                if (s.idTerminal == b.idTerminal || s.priceSell - b.priceBuy <= 0) {
                    continue;
                }
                const double profit = s.priceSell - b.priceBuy;
                // Stock of 0 or less stands for 2^30, as the budget does.
                const double stock =
                    s.scuSellStock <= 0 ? 1073741824.0 : static_cast<double>(s.scuSellStock);
                const double qty = std::min({stock, affordable, static_cast<double>(q.cargo)});
                if (qty <= 0) {
                    continue;
                }
                const double cost = qty * b.priceBuy;
                all.push_back({c, s.idTerminal, profit, qty * profit,
                               cost > 0 ? qty * profit / cost * 100 : 0});
            }
        }
    }
    std::map<std::string, TradeRoute> byKey;
    for (const auto& r : all) {
        const std::string key =
            std::to_string(r.commodityId) + "_" + std::to_string(r.sellTerminalId);
        auto it = byKey.find(key);
        // The first route of a key stays unless a later one has a strictly greater total. Ties
        // keep the first, a NaN never replaces a route, and a held NaN is never replaced, since
        // nothing compares greater than it.
        if (it == byKey.end() || r.totalProfit > it->second.totalProfit) {
            byKey[key] = r;
        }
    }
    std::vector<TradeRoute> kept;
    // Output is in key-text order, not ranked; the caller sorts both sides before comparing.
    for (const auto& [key, r] : byKey) {
        kept.push_back(r);
    }
    return kept;
}

auto asTuple(const TradeRoute& r) {
    return std::tuple(r.commodityId, r.sellTerminalId, r.profitPerScu, r.totalProfit, r.roi);
}

TEST(RouteOptimizer, SeededInputsGiveTheRoutesOfTheLiteralBuild) {
    std::mt19937 random(1337);
    for (int round = 0; round < 200; ++round) {
        std::vector<CommodityPrice> prices;
        const int commodities = 1 + static_cast<int>(random() % 6);
        const int terminals = 1 + static_cast<int>(random() % 8);
        const int rows = static_cast<int>(random() % 60);
        for (int i = 0; i < rows; ++i) {
            // Few distinct prices, so totals often tie.
            const double buy = random() % 3 == 0 ? 0.0 : 50.0 + 25.0 * (random() % 8);
            const double sell = random() % 3 == 0 ? 0.0 : 50.0 + 25.0 * (random() % 8);
            // Stock runs from −10 to 109, so rows with no stock limit are common.
            prices.push_back(row(random() % commodities, random() % terminals, buy, sell,
                                 static_cast<std::int64_t>(random() % 120) - 10));
        }
        // Cargo 0 to 199 and budget −1,000 to 18,999 reach the zero-cargo and unlimited-budget
        // branches.
        const RouteQuery query{.cargo = static_cast<std::int64_t>(random() % 200),
                               .budget = static_cast<double>(random() % 20'000) - 1000};
        auto got = rank(prices, query);
        ASSERT_TRUE(
            std::is_sorted(got.begin(), got.end(), [](const TradeRoute& a, const TradeRoute& b) {
                return ranksAbove(a.totalProfit, b.totalProfit);
            }));
        auto expected = buildAllThenDedupe(prices, query);
        // At most 6 × 8 = 48 keys, so the limit of 250 never cuts and both sides hold the same
        // routes.
        ASSERT_LT(expected.size(), 250u);
        std::vector<std::tuple<std::int64_t, std::int64_t, double, double, double>> a, b;
        std::transform(got.begin(), got.end(), std::back_inserter(a), asTuple);
        std::transform(expected.begin(), expected.end(), std::back_inserter(b), asTuple);
        // Sorted so that routes with tied totals, which come in no defined order, compare as sets.
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        EXPECT_EQ(a, b) << "round " << round;
    }
}

TEST(RouteOptimizer, HoldsOneRoutePerDistinctKey) {
    // 40 buy rows × 40 sell rows of one commodity: 1,600 pairs, 40 sell terminals.
    std::vector<CommodityPrice> prices;
    for (int t = 0; t < 40; ++t) {
        prices.push_back(row(1, t, 100 + t, 0));
        prices.push_back(row(1, 100 + t, 0, 300 + t));
    }
    RankingStats stats;
    // Every pair differs in terminal and makes a profit, yet the optimizer is expected to hold no
    // more than one route per sell terminal at its peak.
    const auto routes = RouteOptimizer().findRoutes(prices, RouteQuery{}, &stats);
    EXPECT_EQ(stats.peakRoutesHeld, 40u);
    EXPECT_EQ(routes.size(), 40u);
    // Each sell terminal's best buyer is the cheapest, at terminal 0.
    for (const auto& r : routes) {
        // Each buyer affords at least floor(500,000 ÷ 139) = 3,597 units, so all move 96 and the
        // highest total is the highest profit: (300 + t) − 100 for sell terminal 100 + t.
        EXPECT_EQ(r.profitPerScu, 300 + (r.sellTerminalId - 100) - 100);
    }
}

}  // namespace
}  // namespace veltrakin::trade
