// Unicode case folding and white space for UTF-8 texts, as the board's search
// needs them: locale-independent, never the C library's byte-wise rules.
#pragma once

#include <string>
#include <string_view>

namespace veltrakin::matchmaking {

// Unicode lower case of a UTF-8 text.
std::string unicodeLower(std::string_view text);
// The same, appended to `to`.
void appendUnicodeLower(std::string& to, std::string_view text);
// The text without surrounding Unicode white space.
std::string unicodeTrim(std::string_view text);

}  // namespace veltrakin::matchmaking
