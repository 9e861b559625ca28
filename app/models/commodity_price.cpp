/*
 * Converts a market price row between a JSON object and CommodityPrice, with each member under its
 * snake_case key. fromJson goes through the lenient readers, so a missing, null or mistyped member
 * becomes 0 or an empty text instead of an error. A value that is not an object yields a default
 * row.
 */
#include "app/models/commodity_price.h"

#include "app/models/lenient_json.h"

namespace veltrakin::trade {

// Ids may arrive as integers, reals or texts: readInteger rounds 10.5 to 11, reads the text "0x10"
// as 16 and reads an unparsable text as 0.
CommodityPrice CommodityPrice::fromJson(const nlohmann::json& o) {
    CommodityPrice p;
    p.id = readInteger(memberOf(o, "id"));
    p.idCommodity = readInteger(memberOf(o, "id_commodity"));
    p.idTerminal = readInteger(memberOf(o, "id_terminal"));
    p.idStarSystem = readInteger(memberOf(o, "id_star_system"));
    p.idPlanet = readInteger(memberOf(o, "id_planet"));
    p.priceBuy = readReal(memberOf(o, "price_buy"));
    p.priceSell = readReal(memberOf(o, "price_sell"));
    p.priceBuyAvg = readReal(memberOf(o, "price_buy_avg"));
    p.priceSellAvg = readReal(memberOf(o, "price_sell_avg"));
    p.scuBuy = readInteger(memberOf(o, "scu_buy"));
    p.scuSellStock = readInteger(memberOf(o, "scu_sell_stock"));
    p.dateModified = readInteger(memberOf(o, "date_modified"));
    // readText turns a non-text value into its JSON text, so a name sent as the number 12 becomes
    // "12".
    p.commodityName = readText(memberOf(o, "commodity_name"));
    p.commodityCode = readText(memberOf(o, "commodity_code"));
    p.terminalName = readText(memberOf(o, "terminal_name"));
    p.starSystemName = readText(memberOf(o, "star_system_name"));
    p.planetName = readText(memberOf(o, "planet_name"));
    p.moonName = readText(memberOf(o, "moon_name"));
    p.orbitName = readText(memberOf(o, "orbit_name"));
    p.spaceStationName = readText(memberOf(o, "space_station_name"));
    return p;
}

// Writes exactly the keys fromJson reads, with ids as JSON integers, prices as reals and names as
// texts, even for names that came in as numbers.
nlohmann::json CommodityPrice::toJson() const {
    return {
        {"id", id},
        {"id_commodity", idCommodity},
        {"id_terminal", idTerminal},
        {"id_star_system", idStarSystem},
        {"id_planet", idPlanet},
        {"price_buy", priceBuy},
        {"price_sell", priceSell},
        {"price_buy_avg", priceBuyAvg},
        {"price_sell_avg", priceSellAvg},
        {"scu_buy", scuBuy},
        {"scu_sell_stock", scuSellStock},
        {"date_modified", dateModified},
        {"commodity_name", commodityName},
        {"commodity_code", commodityCode},
        {"terminal_name", terminalName},
        {"star_system_name", starSystemName},
        {"planet_name", planetName},
        {"moon_name", moonName},
        {"orbit_name", orbitName},
        {"space_station_name", spaceStationName},
    };
}

}  // namespace veltrakin::trade
