#include "veltrakin/engine/channels/json_value.h"

#include <limits>
#include <stdexcept>
#include <string>

namespace veltrakin::engine {
namespace {

// Thrown by the parser callback to stop at the first container too deep.
struct NestedTooDeep {};

// The value of a JSON value at nesting level `level` (a container at the
// top is level 1).
Value valueAt(const nlohmann::json& json, int level) {
    if (json.is_structured() && level > kMaxJsonDepth) {
        throw std::invalid_argument("JSON nested deeper than " + std::to_string(kMaxJsonDepth) +
                                    " levels");
    }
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
                list.push_back(valueAt(element, level + 1));
            }
            return list;
        }
        case nlohmann::json::value_t::object: {
            ValueMap map;
            for (const auto& [key, element] : json.items()) {
                map.emplace(key, valueAt(element, level + 1));
            }
            return map;
        }
        default:
            return nullptr;
    }
}

}  // namespace

std::optional<nlohmann::json> parseBoundedJson(std::string_view text) {
    // The callback sees each container open with the number of containers
    // around it; nlohmann's parser itself keeps its nesting on the heap.
    const nlohmann::json::parser_callback_t limit =
        [](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
            if ((event == nlohmann::json::parse_event_t::object_start ||
                 event == nlohmann::json::parse_event_t::array_start) &&
                depth >= kMaxJsonDepth) {
                throw NestedTooDeep{};
            }
            return true;
        };
    try {
        // The parser rejects malformed UTF-8 inside texts as well as bad syntax.
        return nlohmann::json::parse(text.begin(), text.end(), limit);
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    } catch (const NestedTooDeep&) {
        // What was built so far is freed without recursion.
        return std::nullopt;
    }
}

Value valueFromJson(const nlohmann::json& json) {
    return valueAt(json, 1);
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
