/*
 * Builds the Exec value of a desktop entry and reads back the keys of its main group. An argument
 * passes through two layers: first Exec quoting with percent signs doubled, then string-value
 * escaping of the whole line, so a backslash in a path doubles twice. Reading splits the text on
 * line feeds, tracks which group each line falls in, and keeps the trimmed key and value texts as
 * written.
 */
#include "app/platform/autostart/desktop_entry.h"

#include <stdexcept>

namespace veltrakin::platform {

namespace {

// Characters that make an argument need quotes (the reserved set of Exec).
bool reserved(char c) {
    static constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";
    return kReserved.find(c) != std::string_view::npos;
}

// An empty argument is quoted, or it would vanish between the blanks.
bool needsQuotes(std::string_view argument) {
    if (argument.empty()) {
        return true;
    }
    for (char c : argument) {
        if (reserved(c)) {
            return true;
        }
    }
    return false;
}

// Doubles each "%" so that none starts a field code: "100%" becomes "100%%".
std::string literalPercent(std::string_view argument) {
    std::string out;
    for (char c : argument) {
        out += c;
        if (c == '%') {
            out += '%';
        }
    }
    return out;
}

// The escapes of a string value: what a reader turns back into the text.
std::string escapeStringValue(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                // Other control characters below 0x20, and DEL, have no escape in a string value,
                // so the whole build fails.
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
                    throw std::invalid_argument("desktop entry: control character in Exec");
                }
                out += c;
                break;
        }
    }
    return out;
}

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    // The end also drops "\r", so a line ended by CR LF reads as if it had none. An all-blank line
    // gives empty.
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

}  // namespace

std::string quoteExecArgument(std::string_view argument) {
    std::string out = "\"";
    for (char c : argument) {
        // Example: a"b becomes "a\"b".
        if (c == '"' || c == '`' || c == '$' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    out += '"';
    return literalPercent(out);
}

std::string execValueFor(std::string_view program, const std::vector<std::string>& arguments) {
    // The program path is quoted every time; the arguments only when needsQuotes says so.
    std::string exec = quoteExecArgument(program);
    for (const std::string& argument : arguments) {
        exec += ' ';
        exec += needsQuotes(argument) ? quoteExecArgument(argument) : literalPercent(argument);
    }
    return escapeStringValue(exec);
}

std::map<std::string, std::string> desktopEntryKeys(std::string_view text) {
    std::map<std::string, std::string> keys;
    bool inEntry = false;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = trimmed(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.empty() || line.front() == '#') {
            continue;
        }
        if (line.front() == '[') {
            // Only the exact header "[Desktop Entry]" opens the group; any other header closes it.
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        const auto equals = line.find('=');
        if (!inEntry || equals == std::string_view::npos) {
            continue;
        }
        const std::string key(trimmed(line.substr(0, equals)));
        // emplace leaves an existing key alone, so a repeated key keeps its first value.
        keys.emplace(key, std::string(trimmed(line.substr(equals + 1))));
    }
    return keys;
}

}  // namespace veltrakin::platform
