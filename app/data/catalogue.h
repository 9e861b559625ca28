// The names of commodities and vehicles shipped with the program as two
// assets, keyed by their normalised names, and the names of the commodities
// that are illegal to trade.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

#include "veltrakin/engine/async/future.h"

namespace veltrakin::trade {

struct CatalogueCommodity {
    std::string name;
    bool isIllegal = false;

    bool operator==(const CatalogueCommodity&) const = default;
};

struct CatalogueVehicle {
    std::string name;

    bool operator==(const CatalogueVehicle&) const = default;
};

// Reads a text asset by its path in the asset folder; throws when it cannot.
using ReadTextAsset = std::function<std::string(const std::string& assetPath)>;

inline constexpr const char* kCommoditiesAsset = "catalogue/commodities.json";
inline constexpr const char* kVehiclesAsset = "catalogue/vehicles.json";

struct Catalogue {
    std::vector<CatalogueCommodity> commodities;  // in file order
    std::vector<CatalogueVehicle> vehicles;       // in file order
    // By normalised name; of two entries with the same key the later one.
    std::unordered_map<std::string, CatalogueCommodity> commodityByName;
    std::unordered_map<std::string, CatalogueVehicle> vehicleByName;
    std::unordered_set<std::string> illegalNames;  // normalised

    // From the decoded lists: their object elements with a non-empty "name".
    // A commodity is illegal only when "is_illegal" is exactly true.
    static Catalogue fromData(const nlohmann::json& commodities, const nlohmann::json& vehicles);

    // Both assets, commodities first. A missing asset, invalid JSON or a top
    // level that is not an array gives the empty catalogue; never fails.
    static engine::Future<Catalogue> loadFromAssets(const ReadTextAsset& readAsset);

    bool empty() const;
};

}  // namespace veltrakin::trade
