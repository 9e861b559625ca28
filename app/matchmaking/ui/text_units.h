// The small Unicode helpers the identity screens need on UTF-8 texts:
// lengths in UTF-16 code units (what the form's limits count), the first code
// point (never half of a surrogate pair), upper case, and ECMAScript's white
// space as the e-mail pattern's "\s" means it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace veltrakin::matchmaking {

// Decodes the code point starting at text[pos] and moves pos past it. An
// invalid or cut sequence yields U+FFFD and moves on by one byte, so every
// loop over a text ends.
char32_t nextCodePoint(std::string_view text, std::size_t& pos);

// The number of UTF-16 code units the text takes: two for each code point
// above U+FFFF, one for every other (and for each invalid byte).
std::size_t utf16Length(std::string_view text);

// The number of code points (an invalid byte counts as one).
std::size_t codePointCount(std::string_view text);

// The longest start of the text, in whole code points, that takes at most
// maxUnits UTF-16 code units (all of it when it is short enough).
std::string firstUtf16Units(std::string_view text, std::size_t maxUnits);

// The bytes of the first code point, or "" for an empty text.
std::string firstCodePoint(std::string_view text);

// The last n code points of the text (all of it when it is shorter).
std::string lastCodePoints(std::string_view text, std::size_t n);

// Unicode upper case (full mappings: "ß" gives "SS").
std::string unicodeUpper(std::string_view text);

// ECMAScript's WhiteSpace and LineTerminator, the set "\s" matches: tab,
// line feed, vertical tab, form feed, carriage return, U+FEFF, the line and
// paragraph separators, and every space separator (U+0020, U+00A0, U+1680,
// U+2000 to U+200A, U+202F, U+205F, U+3000).
bool isEcmaScriptWhiteSpace(char32_t c);

}  // namespace veltrakin::matchmaking
