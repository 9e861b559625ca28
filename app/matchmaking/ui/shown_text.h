// Text that other players wrote (a beacon's role, note, reward, star system
// and language, a join request's user name), made safe to show beside the
// program's own texts: without control characters and bidirectional
// controls, and isolated, so that it cannot reorder what stands around it.
#pragma once

#include <string>
#include <string_view>

namespace veltrakin::matchmaking {

// U+2068 FIRST STRONG ISOLATE and U+2069 POP DIRECTIONAL ISOLATE in UTF-8.
inline constexpr std::string_view kFirstStrongIsolate = "\u2068";
inline constexpr std::string_view kPopDirectionalIsolate = "\u2069";

// The text without its control characters (C0, DEL, C1) and bidirectional
// controls (U+061C, U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069), a
// tab, a line break or a line or paragraph separator becoming a blank, and
// what is left between FSI and PDI; the empty text when nothing is left.
// Bytes that are not UTF-8 become U+FFFD.
std::string isolatedText(std::string_view text);

// The same for a text shown on several lines: each line (split at line
// feeds, carriage returns and line or paragraph separators) isolated on its
// own, joined with line feeds.
std::string isolatedLines(std::string_view text);

}  // namespace veltrakin::matchmaking
