// What an address handed to the system may hold: a scheme (a letter, then
// letters, digits, "+", "-" or "."), ":", and after it only the characters
// of an address (letters, digits and "-._~:/?#[]@!$&'()*+,;=", every "%"
// followed by two hexadecimal digits). No white space, no control
// characters, no quotes, nothing else a launcher could read otherwise.
#pragma once

#include <cctype>
#include <optional>
#include <string>

namespace veltrakin::plugins {

// The scheme in lower case when the address may be handed over; none
// otherwise.
inline std::optional<std::string> addressScheme(const std::string& address) {
    const auto colon = address.find(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == address.size()) {
        return std::nullopt;
    }
    auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    auto hex = [&](char c) { return digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); };
    std::string scheme;
    for (std::size_t i = 0; i < colon; ++i) {
        const char c = address[i];
        if (!(letter(c) || (i > 0 && (digit(c) || c == '+' || c == '-' || c == '.')))) {
            return std::nullopt;
        }
        scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    static const std::string kOthers = "-._~:/?#[]@!$&'()*+,;=";
    for (std::size_t i = colon + 1; i < address.size(); ++i) {
        const char c = address[i];
        if (c == '%') {
            if (i + 2 >= address.size() || !hex(address[i + 1]) || !hex(address[i + 2])) {
                return std::nullopt;
            }
            i += 2;
        } else if (!letter(c) && !digit(c) && kOthers.find(c) == std::string::npos) {
            return std::nullopt;
        }
    }
    return scheme;
}

}  // namespace veltrakin::plugins
