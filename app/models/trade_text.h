// Unicode white space and case for the trade data's texts, as QString knows
// them (the no-break space is white space); never the C library's byte-wise
// rules.
#pragma once

#include <string>
#include <string_view>

namespace veltrakin::trade {

// The UTF-8 text without surrounding white space.
std::string trimWhiteSpace(std::string_view text);

// The key names are compared by: lower case, no surrounding white space, and
// every run of white space inside replaced by one blank.
std::string normalizeName(std::string_view text);

}  // namespace veltrakin::trade
