// A vehicle of the game, with its cargo capacity.
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace veltrakin::trade {

struct Vehicle {
    std::int64_t id = 0;
    std::string name;
    std::string nameFull;
    std::int64_t scu = 0;  // cargo capacity
    std::string companyName;
    bool isConcept = false;
    bool isSpaceship = false;
    bool isGroundVehicle = false;

    // Each member through the lenient readers; never fails.
    static Vehicle fromJson(const nlohmann::json& object);
    nlohmann::json toJson() const;

    bool operator==(const Vehicle&) const = default;
};

}  // namespace veltrakin::trade
