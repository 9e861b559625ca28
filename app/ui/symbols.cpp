/*
 * Holds the fixed symbol table and looks names up by a linear scan that returns the first match.
 * It also rewrites SVG path data into a spaced form: a small tokenizer walks the string, emitting
 * each command letter and each number followed by one space, and uses the count of arguments since
 * the last command to read an arc's two flags as single '0' or '1' characters. The spaced logo
 * path is computed on first use and cached in a function-local static.
 */
#include "app/ui/symbols.h"

#include "veltrakin/discord_logo_path.h"

namespace veltrakin::app {

namespace {

// Named as the font names them; the comments say where a view shows each.
constexpr SymbolGlyph kSymbols[] = {
    // Beacons: types and activities.
    {"my_location", 0xE55C},     // crosshair: activity "combat"
    {"inventory_2", 0xE1A1},     // storage box: "cargo"
    {"construction", 0xEA3C},    // hammer and wrench: "industrie"
    {"healing", 0xE3F3},         // bandage: "secours"
    {"explore", 0xE87A},         // compass: "exploration"
    {"groups", 0xF233},          // group of people: other activities, seats
    {"shield", 0xE9E0},          // combat beacons
    {"emergency", 0xE1EB},       // six-armed star: medical beacons
    {"local_shipping", 0xE558},  // lorry: transport beacons
    // The board, the detail and the posting form.
    {"radar", 0xF04E},
    {"cloud_off", 0xE2C1},
    {"refresh", 0xE5D5},
    {"search", 0xE8B6},
    {"close", 0xE5CD},
    {"add", 0xE145},
    {"remove", 0xE15B},
    {"person", 0xE7FD},
    {"lock", 0xE897},
    {"flag", 0xE153},
    {"send", 0xE163},
    // My channels, the join and requests sheets.
    {"check_circle", 0xE86C},
    {"publish", 0xE255},
    {"person_remove", 0xEF66},
    {"person_add", 0xE7FE},
    {"logout", 0xE9BA},
    {"hourglass_empty", 0xE88B},
    {"block", 0xE14B},
    {"inbox", 0xE156},
    // Sign-in, account and the shell.
    {"info", 0xE88E},
    {"mail", 0xE158},
    {"visibility", 0xE8F4},
    {"visibility_off", 0xE8F5},
    {"delete", 0xE872},
    {"content_copy", 0xE14D},
    {"privacy_tip", 0xF0DC},
    {"palette", 0xE40A},
    {"language", 0xE894},
    {"arrow_back", 0xE5C4},
    {"expand_more", 0xE5CF},
    {"arrow_drop_down", 0xE5C5},
    {"system_update_alt", 0xE8D7},  // the update banner and dialog
};

}  // namespace

// The span views the static array, so it stays valid for the whole run of the program.
std::span<const SymbolGlyph> symbolTable() {
    return kSymbols;
}

std::optional<char32_t> symbolCodePoint(std::string_view name) {
    for (const SymbolGlyph& symbol : kSymbols) {
        if (symbol.name == name) {
            return symbol.codePoint;
        }
    }
    return std::nullopt;
}

const std::string& discordLogoPath() {
    // A function-local static is initialised once, even with concurrent first callers; data that
    // fails to parse caches as an empty string.
    static const std::string spaced = spacedPathData(kDiscordLogoPath);
    return spaced;
}

std::string spacedPathData(std::string_view data) {
    // Reads past the end count as non-digits, so the scans below stop there without a separate
    // bound check.
    auto digit = [&](std::size_t i) { return i < data.size() && data[i] >= '0' && data[i] <= '9'; };
    std::string out;
    // command stays 0 until the first command letter; any number before it makes the whole data
    // invalid.
    char command = 0;
    // argument counts numbers since the last command letter and keeps counting over implicit
    // repeats, so a second arc after one 'a' continues at 7, 8 and so on.
    int argument = 0;
    std::size_t i = 0;
    while (i < data.size()) {
        const char c = data[i];
        // Spaces, commas and line breaks are only separators; the output uses single spaces in
        // their place.
        if (c == ' ' || c == ',' || c == '\n' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        // Letters outside this set, such as the 'e' of an exponent, never start a command.
        if (std::string_view("MmZzLlHhVvCcSsQqTtAa").find(c) != std::string_view::npos) {
            command = c;
            argument = 0;
            out += c;
            out += ' ';
            ++i;
            continue;
        }
        if (command == 0) {
            return {};
        }
        const std::size_t start = i;
        // Arc arguments come in sevens, rx ry rotation large-arc sweep x y, and positions 3 and 4
        // are the flags. For "a4 4 0 00-4.88 2" the arguments 4, 4 and 0 bring the count to 3, so
        // the next '0' is taken alone, then the following '0', then "-4.88", giving "a 4 4 0 0 0
        // -4.88 2".
        const bool flag =
            (command == 'a' || command == 'A') && argument % 7 >= 3 && argument % 7 <= 4;
        if (flag) {
            if (c != '0' && c != '1') {
                return {};
            }
            ++i;
        } else {
            // The optional sign is consumed before the digits; digits marks where the mantissa
            // starts.
            if (c == '+' || c == '-') {
                ++i;
            }
            const std::size_t digits = i;
            while (digit(i)) {
                ++i;
            }
            if (i < data.size() && data[i] == '.') {
                ++i;
                while (digit(i)) {
                    ++i;
                }
            }
            // A number needs a digit before or after the point: "-", "." and "-." alone make the
            // data invalid.
            if (i == digits || (i == digits + 1 && data[digits] == '.')) {
                return {};
            }
            if (i < data.size() && (data[i] == 'e' || data[i] == 'E')) {
                std::size_t exponent = i + 1;
                if (exponent < data.size() && (data[exponent] == '+' || data[exponent] == '-')) {
                    ++exponent;
                }
                // An 'e' with no digit after its optional sign makes the data invalid instead of
                // being left for the next token.
                if (!digit(exponent)) {
                    return {};
                }
                i = exponent;
                while (digit(i)) {
                    ++i;
                }
            }
        }
        // The token's text is copied unchanged; only the separators around it are rewritten.
        out.append(data.substr(start, i - start));
        out += ' ';
        ++argument;
    }
    // Drops the trailing space left after the last token; an input of only separators returns
    // empty.
    if (!out.empty()) {
        out.pop_back();
    }
    return out;
}

}  // namespace veltrakin::app
