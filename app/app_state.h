// The trade-data state: the catalogue, the cached market snapshot and the set
// of illegal commodity ids, loaded once by init, which then ranks the trade
// routes (the ranking is not kept) and tells its listeners, exactly once.
#pragma once

#include <cstdint>
#include <optional>
#include <set>

#include "app/data/catalogue.h"
#include "app/data/market_snapshot.h"
#include "app/data/trade_repository.h"
#include "app/domain/circuit_optimizer.h"
#include "app/domain/route_optimizer.h"
#include "veltrakin/engine/async/change_notifier.h"
#include "veltrakin/engine/async/future.h"

namespace veltrakin::trade {

class AppState : public engine::ChangeNotifier {
  public:
    // The assets the catalogue is read from, and where the snapshot comes from.
    AppState(TradeRepository repository, ReadTextAsset assets);

    // Loads the catalogue, then the cached snapshot; derives the illegal ids,
    // ranks the routes and notifies. Never fails on missing or malformed data.
    // The state must outlive the returned future.
    engine::Future<void> init();

    const std::optional<MarketSnapshot>& snapshot() const { return snapshot_; }
    const Catalogue& catalogue() const { return catalogue_; }
    const std::set<std::int64_t>& illegalIds() const { return illegalIds_; }
    // How many rankings ran: 0 without a snapshot, else 1 once init is done.
    int rankingRuns() const { return rankingRuns_; }

  private:
    void _rebuildIllegalIds();
    void _recompute();
    RouteQuery _buildQuery() const;
    const std::vector<CommodityPrice>& _freshPrices(
        const std::vector<CommodityPrice>& prices) const;

    TradeRepository repository_;
    ReadTextAsset assets_;
    RouteOptimizer routeOptimizer_;
    CircuitOptimizer circuitOptimizer_;
    std::optional<MarketSnapshot> snapshot_;
    Catalogue catalogue_;
    std::set<std::int64_t> illegalIds_;
    int rankingRuns_ = 0;
};

}  // namespace veltrakin::trade
