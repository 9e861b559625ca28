/*
 * Builds the unguarded "trade data" step. When run, it creates the state and starts its init, then
 * returns next at once, leaving init's future in the shared TradeServices.
 */
#include "app/startup/trade_startup_step.h"

#include <stdexcept>

namespace veltrakin::app {

StartupStep tradeDataStep(std::shared_ptr<TradeServices> services,
                          std::shared_ptr<const veltrakin::trade::PathProvider> paths) {
    return {"trade data", "", [services, paths](StartupContext& ctx) {
                using namespace veltrakin::trade;
                // Throwing inside run makes a missing provider a failure of the step, not of
                // tradeDataStep.
                if (!paths) {
                    throw std::logic_error("The trade data has no path provider.");
                }
                // The reader keeps its own copy of the asset pointer, so it stays usable after the
                // context changes; with no source, every read throws asset_missing.
                std::shared_ptr<const AssetSource> assets = ctx.assets;
                ReadTextAsset readAsset = [assets](const std::string& path) {
                    if (!assets) {
                        throw std::runtime_error("asset_missing: " + path);
                    }
                    return assets->readText(path);
                };
                CacheStore cache(paths);
                TradeRepository repository(std::move(cache));
                services->state =
                    std::make_shared<AppState>(std::move(repository), std::move(readAsset));
                // Not awaited.
                services->loaded = services->state->init();
                return engine::makeReadyFuture(StepOutcome::next);
            }};
}

}  // namespace veltrakin::app
