#include "app/app_state.h"

#include "app/models/trade_text.h"

namespace veltrakin::trade {

AppState::AppState(TradeRepository repository, ReadTextAsset assets)
    : repository_(std::move(repository)), assets_(std::move(assets)) {}

engine::Future<void> AppState::init() {
    catalogue_ = co_await Catalogue::loadFromAssets(assets_);
    snapshot_ = co_await repository_.loadCached();
    _rebuildIllegalIds();
    _recompute();
    notifyListeners();
}

void AppState::_rebuildIllegalIds() {
    if (!snapshot_) {
        illegalIds_.clear();
        return;
    }
    illegalIds_ = snapshot_->illegalCommodityIds;
    if (catalogue_.illegalNames.empty()) {
        return;
    }
    for (const CommodityPrice& row : snapshot_->prices) {
        if (catalogue_.illegalNames.contains(normalizeName(row.commodityName))) {
            illegalIds_.insert(row.idCommodity);
        }
    }
}

void AppState::_recompute() {
    if (!snapshot_) {
        return;
    }
    // No view shows the ranking yet: it runs and is dropped.
    routeOptimizer_.findRoutes(_freshPrices(snapshot_->prices), _buildQuery());
    ++rankingRuns_;
}

RouteQuery AppState::_buildQuery() const {
    return RouteQuery{};
}

const std::vector<CommodityPrice>& AppState::_freshPrices(
    const std::vector<CommodityPrice>& prices) const {
    return prices;
}

}  // namespace veltrakin::trade
