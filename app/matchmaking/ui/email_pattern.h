// The e-mail address check of the e-mail screen and its reset dialog.
#pragma once

#include <string_view>

namespace veltrakin::matchmaking {

// The pattern as written: case-sensitive, not multi-line, no Unicode mode.
inline constexpr std::string_view kEmailPattern = "^[^@\\s]+@[^@\\s.]+(\\.[^@\\s.]+)+$";

// Whether the whole text matches kEmailPattern: no white space anywhere
// ("\s" in ECMAScript's sense), one "@" with something before it, and after
// it two or more non-empty labels joined by single dots. One pass over the
// text, without recursion or allocation, so any length is safe.
bool matchesEmailPattern(std::string_view text);

}  // namespace veltrakin::matchmaking
