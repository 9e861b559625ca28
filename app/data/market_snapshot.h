// A cached market snapshot: price rows, vehicles, the ids of commodities that
// are illegal to trade, and when it was taken.
#pragma once

#include <cstdint>
#include <set>
#include <stdexcept>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/models/commodity_price.h"
#include "app/models/snapshot_time.h"
#include "app/models/vehicle.h"

namespace veltrakin::trade {

// A member of the snapshot's object has a type the snapshot cannot hold
// ("prices" given as an object, say).
class SnapshotTypeError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct MarketSnapshot {
    SnapshotTime updatedAt;
    std::vector<CommodityPrice> prices;
    std::vector<Vehicle> vehicles;
    std::set<std::int64_t> illegalCommodityIds;

    // "updated_at" is read as an ISO-8601 text, the loop's current time when it
    // does not parse; "prices" and "vehicles" keep their object elements in
    // order; "illegal_commodity_ids" takes integers, integer texts, else 0.
    // Throws SnapshotTypeError when the value is no object or one of the three
    // lists is present, not null and not a list.
    static MarketSnapshot fromJson(const nlohmann::json& object);
    nlohmann::json toJson() const;

    bool operator==(const MarketSnapshot&) const = default;
};

}  // namespace veltrakin::trade
