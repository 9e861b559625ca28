// Outside text (a document id, a name) as it may stand in a diagnostic log
// line: bounded, and escaped so that it cannot break the line, forge another
// one or carry terminal controls.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace veltrakin::app {

inline constexpr std::size_t kLoggedTextMaxBytes = 128;

// Printable ASCII as it is, "\" as "\\", every other byte as "\xNN" (lower
// case hexadecimal); past the first `maxBytes` bytes the rest is cut and
// "…(N bytes)" names the whole length.
std::string loggableText(std::string_view text, std::size_t maxBytes = kLoggedTextMaxBytes);

}  // namespace veltrakin::app
