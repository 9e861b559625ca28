/*
 * Reads the claims from a three-part, dot-separated token. The part between the first and second
 * dot is base64url-decoded, parsed as bounded JSON and turned into a value map. Any other number
 * of dots, bad base64, unparseable JSON or a non-object gives an empty map.
 */
#include "veltrakin/firebase/json_value.h"

#include <QByteArray>

#include "veltrakin/engine/channels/json_value.h"

namespace veltrakin::firebase {

engine::ValueMap claimsOfIdToken(const std::string& token) {
    auto first = token.find('.');
    if (first == std::string::npos) {
        return {};
    }
    auto second = token.find('.', first + 1);
    if (second == std::string::npos || token.find('.', second + 1) != std::string::npos) {
        return {};
    }
    // For "h.p.s", first is 1 and second is 3, so substr(2, 1) takes "p".
    QByteArray middle = QByteArray::fromStdString(token.substr(first + 1, second - first - 1));
    auto decoded = QByteArray::fromBase64Encoding(
        middle, QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        return {};
    }
    // No JSON, or JSON nested too deep: no claims.
    const auto json = engine::parseBoundedJson(decoded.decoded.toStdString());
    if (!json || !json->is_object()) {
        return {};
    }
    return engine::valueFromJson(*json).asMap();
}

}  // namespace veltrakin::firebase
