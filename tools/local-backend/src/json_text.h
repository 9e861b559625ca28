// JSON text of what the back end sends and keeps. A text that is not UTF-8
// cannot be written as JSON as it stands: its bad bytes become U+FFFD, so no
// single stored or echoed value can make a reply, a token or a save fail.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace veltrakin::backend {

inline std::string jsonText(const nlohmann::json& value, int indent = -1) {
    return value.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Whether the text is UTF-8, as JSON carries it unchanged.
inline bool isUtf8(const std::string& text) {
    try {
        (void)nlohmann::json(text).dump();
        return true;
    } catch (const nlohmann::json::type_error&) {
        return false;
    }
}

}  // namespace veltrakin::backend
