// The trade data's step in the start-up: the cache store over the path
// provider, the repository over it, the trade-data state over the repository,
// and the state's init started without waiting for it (an error escaping it
// reaches the zone's handler). Unguarded. The state lives for the run in
// TradeServices; the root view holds it.
#pragma once

#include <memory>

#include "app/app_state.h"
#include "app/data/path_provider.h"
#include "app/startup/startup_steps.h"

namespace veltrakin::app {

struct TradeServices {
    std::shared_ptr<veltrakin::trade::AppState> state;
    // Settles when init is done (tests wait for it).
    engine::Future<void> loaded;
};

// "trade data", with the per-user folders from `paths`.
StartupStep tradeDataStep(std::shared_ptr<TradeServices> services,
                          std::shared_ptr<const veltrakin::trade::PathProvider> paths);

}  // namespace veltrakin::app
