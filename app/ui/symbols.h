// The program's symbols: every symbol a view draws, by the name the views
// use, and its code point in the Material Symbols fonts of the asset folder;
// and Discord's logo, which no symbol font carries, as path data.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace veltrakin::app {

struct SymbolGlyph {
    std::string_view name;
    char32_t codePoint;
};

// The families the two faces of the symbol font register under.
inline constexpr const char* kSymbolFamily = "Material Symbols Outlined";
inline constexpr const char* kFilledSymbolFamily = "Material Symbols Outlined Filled";
// The name Icon draws as the Discord logo instead of a glyph.
inline constexpr std::string_view kDiscordLogo = "discord";

// Every symbol, each name once.
std::span<const SymbolGlyph> symbolTable();
// The code point of a symbol; none for a name the table lacks.
std::optional<char32_t> symbolCodePoint(std::string_view name);
// Discord's logo as SVG path data in a 24 by 24 box, spaced as Qt reads it.
const std::string& discordLogoPath();

// SVG path data with every command and number apart. Qt's path parser reads
// an arc's two flags only when they stand apart, while the grammar lets them
// run on into the next number ("0 00-4.88", as simple-icons writes them).
// Empty for data that is not a path.
std::string spacedPathData(std::string_view data);

}  // namespace veltrakin::app
