// Where the trade-data state gets its market data: the cache.
#pragma once

#include <optional>

#include "app/data/cache_store.h"

namespace veltrakin::trade {

class TradeRepository {
  public:
    explicit TradeRepository(CacheStore cache) : cache_(std::move(cache)) {}

    // The cached snapshot, none when there is no usable cache file.
    engine::Future<std::optional<MarketSnapshot>> loadCached() const { return cache_.read(); }

  private:
    CacheStore cache_;
};

}  // namespace veltrakin::trade
