/*
 * Builds the Catalogue from two asset texts. Each text is parsed with the nesting bound and must
 * be an array; fromData then keeps the named object elements and fills the maps by normalised
 * name. loadFromAssets turns any exception along the way into the empty catalogue and returns it
 * as an already-ready future.
 */
#include "app/data/catalogue.h"

#include <exception>
#include <optional>
#include <stdexcept>

#include "app/models/lenient_json.h"
#include "app/models/trade_text.h"
#include "veltrakin/engine/channels/json_value.h"

namespace veltrakin::trade {
namespace {

using Json = nlohmann::json;

// The elements of a list that are objects; nothing for anything else.
template <typename Entry, typename Read>
std::vector<Entry> entriesOf(const Json& list, Read read) {
    std::vector<Entry> entries;
    if (!list.is_array()) {
        return entries;
    }
    for (const Json& element : list) {
        if (!element.is_object()) {
            continue;
        }
        // An entry whose name reads as empty is dropped, so the maps never get an empty key from
        // it.
        Entry entry = read(element);
        if (!entry.name.empty()) {
            entries.push_back(std::move(entry));
        }
    }
    return entries;
}

Json decodedArray(const ReadTextAsset& readAsset, const char* path) {
    // parseBoundedJson gives no value both for bad syntax and for nesting past its limit, so both
    // cases throw here.
    std::optional<Json> decoded = engine::parseBoundedJson(readAsset(path));
    if (!decoded) {
        throw std::runtime_error(std::string(path) + " is no JSON within the nesting limit");
    }
    if (!decoded->is_array()) {
        throw std::runtime_error(std::string(path) + " is not an array");
    }
    return std::move(*decoded);
}

}  // namespace

Catalogue Catalogue::fromData(const Json& commodities, const Json& vehicles) {
    Catalogue c;
    c.commodities = entriesOf<CatalogueCommodity>(commodities, [](const Json& o) {
        const Json& illegal = memberOf(o, "is_illegal");
        // Only a JSON boolean true marks a commodity illegal; 1 or the text "true" give false.
        return CatalogueCommodity{readText(memberOf(o, "name")),
                                  illegal.is_boolean() && illegal.get<bool>()};
    });
    c.vehicles = entriesOf<CatalogueVehicle>(
        vehicles, [](const Json& o) { return CatalogueVehicle{readText(memberOf(o, "name"))}; });
    for (const CatalogueCommodity& commodity : c.commodities) {
        const std::string key = normalizeName(commodity.name);
        // insert_or_assign lets a later entry with the same key replace the earlier one.
        // illegalNames only grows, so a key stays illegal when any of its entries is.
        c.commodityByName.insert_or_assign(key, commodity);
        if (commodity.isIllegal) {
            c.illegalNames.insert(key);
        }
    }
    for (const CatalogueVehicle& vehicle : c.vehicles) {
        c.vehicleByName.insert_or_assign(normalizeName(vehicle.name), vehicle);
    }
    return c;
}

engine::Future<Catalogue> Catalogue::loadFromAssets(const ReadTextAsset& readAsset) {
    Catalogue catalogue;
    // Commodities are decoded first, and a failure in either asset discards both. Calling an empty
    // ReadTextAsset throws std::bad_function_call, which is a std::exception and so also ends in
    // the empty catalogue.
    try {
        const Json commodities = decodedArray(readAsset, kCommoditiesAsset);
        const Json vehicles = decodedArray(readAsset, kVehiclesAsset);
        catalogue = fromData(commodities, vehicles);
    } catch (const std::exception&) {
        // A missing asset, invalid JSON or no array: the empty catalogue,
        // nothing logged.
        catalogue = Catalogue{};
    }
    return engine::makeReadyFuture(std::move(catalogue));
}

bool Catalogue::empty() const {
    // All five members are checked, so a catalogue that holds anything at all is not empty.
    return commodities.empty() && vehicles.empty() && commodityByName.empty() &&
           vehicleByName.empty() && illegalNames.empty();
}

}  // namespace veltrakin::trade
