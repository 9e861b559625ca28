#include "veltrakin/firebase/json_value.h"

#include <QByteArray>
#include <limits>

namespace fbclient {

ve::Value valueFromJson(const nlohmann::json& json) {
    switch (json.type()) {
        case nlohmann::json::value_t::boolean:
            return ve::Value(json.get<bool>());
        case nlohmann::json::value_t::number_integer:
            return ve::Value(json.get<std::int64_t>());
        case nlohmann::json::value_t::number_unsigned: {
            // Beyond the 64-bit signed range an integer becomes a real, as
            // JSON readers elsewhere take it, never a wrapped negative one.
            auto u = json.get<std::uint64_t>();
            if (u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
                return ve::Value(static_cast<std::int64_t>(u));
            }
            return ve::Value(static_cast<double>(u));
        }
        case nlohmann::json::value_t::number_float:
            return ve::Value(json.get<double>());
        case nlohmann::json::value_t::string:
            return ve::Value(json.get<std::string>());
        case nlohmann::json::value_t::array: {
            ve::ValueList list;
            for (const auto& item : json) {
                list.push_back(valueFromJson(item));
            }
            return ve::Value(std::move(list));
        }
        case nlohmann::json::value_t::object: {
            ve::ValueMap map;
            for (auto it = json.begin(); it != json.end(); ++it) {
                map.emplace(it.key(), valueFromJson(it.value()));
            }
            return ve::Value(std::move(map));
        }
        default:
            return ve::Value();
    }
}

ve::ValueMap claimsOfIdToken(const std::string& token) {
    auto first = token.find('.');
    if (first == std::string::npos) {
        return {};
    }
    auto second = token.find('.', first + 1);
    if (second == std::string::npos || token.find('.', second + 1) != std::string::npos) {
        return {};
    }
    QByteArray middle = QByteArray::fromStdString(token.substr(first + 1, second - first - 1));
    auto decoded = QByteArray::fromBase64Encoding(
        middle, QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        return {};
    }
    auto json = nlohmann::json::parse(decoded.decoded.toStdString(), nullptr, false);
    if (!json.is_object()) {
        return {};
    }
    return valueFromJson(json).asMap();
}

}  // namespace fbclient
