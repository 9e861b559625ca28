// One market price row: one commodity at one trading terminal.
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace veltrakin::trade {

struct CommodityPrice {
    std::int64_t id = 0;
    std::int64_t idCommodity = 0;
    std::int64_t idTerminal = 0;
    std::int64_t idStarSystem = 0;
    std::int64_t idPlanet = 0;
    double priceBuy = 0;   // per SCU, buying the commodity at the terminal
    double priceSell = 0;  // per SCU, selling it there
    double priceBuyAvg = 0;
    double priceSellAvg = 0;
    std::int64_t scuBuy = 0;
    std::int64_t scuSellStock = 0;  // SCU the terminal takes
    std::int64_t dateModified = 0;
    std::string commodityName;
    std::string commodityCode;
    std::string terminalName;
    std::string starSystemName;
    std::string planetName;
    std::string moonName;
    std::string orbitName;
    std::string spaceStationName;

    // Each member through the lenient readers; never fails.
    static CommodityPrice fromJson(const nlohmann::json& object);
    nlohmann::json toJson() const;

    bool operator==(const CommodityPrice&) const = default;
};

}  // namespace veltrakin::trade
