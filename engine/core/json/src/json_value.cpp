#include "veltrakin/engine/channels/json_value.h"

#include <limits>
#include <stdexcept>

namespace veltrakin::engine {

Value valueFromJson(const nlohmann::json& json) {
    switch (json.type()) {
        case nlohmann::json::value_t::boolean:
            return json.get<bool>();
        case nlohmann::json::value_t::number_integer:
            return json.get<std::int64_t>();
        case nlohmann::json::value_t::number_unsigned: {
            // Beyond the 64-bit signed range an integer becomes a real, as
            // JSON readers elsewhere take it, never a wrapped negative one.
            auto u = json.get<std::uint64_t>();
            if (u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
                return static_cast<std::int64_t>(u);
            }
            return static_cast<double>(u);
        }
        case nlohmann::json::value_t::number_float:
            return json.get<double>();
        case nlohmann::json::value_t::string:
            return json.get<std::string>();
        case nlohmann::json::value_t::array: {
            ValueList list;
            list.reserve(json.size());
            for (const auto& element : json) {
                list.push_back(valueFromJson(element));
            }
            return list;
        }
        case nlohmann::json::value_t::object: {
            ValueMap map;
            for (const auto& [key, element] : json.items()) {
                map.emplace(key, valueFromJson(element));
            }
            return map;
        }
        default:
            return nullptr;
    }
}

nlohmann::json jsonFromValue(const Value& value) {
    switch (value.type()) {
        case Value::Type::null:
            return nullptr;
        case Value::Type::boolean:
            return value.asBool();
        case Value::Type::integer:
            return value.asInt();
        case Value::Type::real:
            return value.asDouble();
        case Value::Type::text:
            return value.asString();
        case Value::Type::list: {
            auto array = nlohmann::json::array();
            for (const auto& element : value.asList()) {
                array.push_back(jsonFromValue(element));
            }
            return array;
        }
        case Value::Type::map: {
            auto object = nlohmann::json::object();
            for (const auto& [key, element] : value.asMap()) {
                object[key] = jsonFromValue(element);
            }
            return object;
        }
        case Value::Type::bytes:
        case Value::Type::timestamp:
            break;
    }
    throw std::invalid_argument("the value holds bytes or a time stamp, which JSON cannot carry");
}

}  // namespace veltrakin::engine
