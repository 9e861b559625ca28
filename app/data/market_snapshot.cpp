/*
 * Converts a MarketSnapshot between its JSON form and the struct. fromJson reads each list through
 * listMember: an absent or null member reads as an empty list, and any other non-list throws
 * SnapshotTypeError. toJson always writes all four members, with empty lists where there is
 * nothing.
 */
#include "app/data/market_snapshot.h"

#include <string>

#include "app/models/lenient_json.h"
#include "veltrakin/engine/async/scheduler.h"

namespace veltrakin::trade {
namespace {

using Json = nlohmann::json;

// The list member, or none when it is absent or null.
const Json* listMember(const Json& object, const char* key) {
    const Json& member = memberOf(object, key);
    if (member.is_null()) {
        return nullptr;
    }
    if (!member.is_array()) {
        throw SnapshotTypeError(std::string("market snapshot: \"") + key + "\" is not a list");
    }
    return &member;
}

std::int64_t illegalId(const Json& element) {
    if (element.is_number_integer()) {
        return readInteger(element);
    }
    // An element that is not a JSON integer is read as text and parsed. A text that is no integer
    // gives 0, so several bad ids all become the single id 0.
    return parseIntegerText(readText(element)).value_or(0);
}

}  // namespace

MarketSnapshot MarketSnapshot::fromJson(const Json& object) {
    if (!object.is_object()) {
        throw SnapshotTypeError("market snapshot: not an object");
    }
    MarketSnapshot s;
    const auto parsed = parseSnapshotTime(readText(memberOf(object, "updated_at")));
    // The fallback reads the current scheduler's clock, so a scheduler must be current whenever
    // fromJson runs.
    s.updatedAt = parsed ? *parsed : SnapshotTime::utcAt(engine::Scheduler::current().now());
    if (const Json* prices = listMember(object, "prices")) {
        for (const Json& row : *prices) {
            // Elements that are not objects are skipped without an error, so only a wrong type for
            // the list itself throws.
            if (row.is_object()) {
                s.prices.push_back(CommodityPrice::fromJson(row));
            }
        }
    }
    if (const Json* vehicles = listMember(object, "vehicles")) {
        for (const Json& row : *vehicles) {
            if (row.is_object()) {
                s.vehicles.push_back(Vehicle::fromJson(row));
            }
        }
    }
    if (const Json* ids = listMember(object, "illegal_commodity_ids")) {
        for (const Json& element : *ids) {
            s.illegalCommodityIds.insert(illegalId(element));
        }
    }
    return s;
}

Json MarketSnapshot::toJson() const {
    Json prices = Json::array();
    for (const CommodityPrice& p : this->prices) {
        prices.push_back(p.toJson());
    }
    Json vehicles = Json::array();
    for (const Vehicle& v : this->vehicles) {
        vehicles.push_back(v.toJson());
    }
    Json ids = Json::array();
    for (std::int64_t id : illegalCommodityIds) {
        // A std::set iterates in ascending order, so the ids are written sorted and without
        // duplicates, whatever order they were read in.
        ids.push_back(id);
    }
    return {
        {"updated_at", formatSnapshotTime(updatedAt)},
        {"prices", std::move(prices)},
        {"vehicles", std::move(vehicles)},
        {"illegal_commodity_ids", std::move(ids)},
    };
}

}  // namespace veltrakin::trade
