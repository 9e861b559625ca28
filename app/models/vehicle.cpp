/*
 * Converts a Vehicle to and from a JSON object with snake_case keys. fromJson passes each member
 * through memberOf and the lenient readers, so an absent or wrongly typed member gives a default
 * instead of an error. toJson writes all eight members with native JSON types, so its output reads
 * back equal.
 */
#include "app/models/vehicle.h"

#include "app/models/lenient_json.h"

namespace veltrakin::trade {

Vehicle Vehicle::fromJson(const nlohmann::json& o) {
    Vehicle v;
    v.id = readInteger(memberOf(o, "id"));
    v.name = readText(memberOf(o, "name"));
    v.nameFull = readText(memberOf(o, "name_full"));
    v.scu = readInteger(memberOf(o, "scu"));
    v.companyName = readText(memberOf(o, "company_name"));
    v.isConcept = readBoolean(memberOf(o, "is_concept"));
    v.isSpaceship = readBoolean(memberOf(o, "is_spaceship"));
    v.isGroundVehicle = readBoolean(memberOf(o, "is_ground_vehicle"));
    return v;
}

nlohmann::json Vehicle::toJson() const {
    return {
        {"id", id},
        {"name", name},
        {"name_full", nameFull},
        {"scu", scu},
        {"company_name", companyName},
        {"is_concept", isConcept},
        {"is_spaceship", isSpaceship},
        {"is_ground_vehicle", isGroundVehicle},
    };
}

}  // namespace veltrakin::trade
