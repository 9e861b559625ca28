/*
 * Cleans text written by other players before it is shown. One pass decodes UTF-8 code points,
 * drops C0, DEL, C1 and bidirectional controls, and turns tabs into blanks and line breaks into
 * blanks or line feeds. It then re-encodes what is kept, and isolate wraps any non-empty result in
 * FSI and PDI. isolatedText yields one line. isolatedLines splits the cleaned text at its line
 * feeds and wraps each line on its own, so one line's direction cannot carry into the next.
 */
#include "app/matchmaking/ui/shown_text.h"

#include "app/matchmaking/ui/text_units.h"

namespace veltrakin::matchmaking {
namespace {

bool isControl(char32_t c) {
    // C0 is everything below 0x20, which also covers tab, CR and LF; cleaned tests for those
    // first. DEL is 0x7F and C1 runs up to 0x9F.
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

bool isBidiControl(char32_t c) {
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

bool isLineBreak(char32_t c) {
    return c == '\n' || c == '\r' || c == 0x2028 || c == 0x2029;
}

// Encodes by range: below 0x80 one byte, below 0x800 two, below 0x10000 three, else four. For
// example U+00E9 gives 0xC0|(0xE9>>6) = 0xC3, then 0x80|(0xE9&0x3F) = 0xA9.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The code points kept, line breaks as blanks unless `lines` (then as '\n').
std::string cleaned(std::string_view text, bool lines) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char32_t c = nextCodePoint(text, pos);
        // nextCodePoint has already moved pos past the CR, so text[pos] is the next byte. Skipping
        // the CR lets the LF make the single break, and "a\r\nb" gets one blank, not two.
        if (c == '\r' && pos < text.size() && text[pos] == '\n') {
            continue;  // CR LF is one line break: the LF makes it
        }
        // Line breaks and tab are tested before isControl because they are controls too and would
        // otherwise be dropped.
        if (isLineBreak(c)) {
            out += lines ? '\n' : ' ';
        } else if (c == '\t') {
            out += ' ';
        } else if (!isControl(c) && !isBidiControl(c)) {
            appendUtf8(out, c);
        }
    }
    return out;
}

std::string isolate(std::string_view kept) {
    // Empty stays empty rather than becoming a bare FSI PDI pair. An empty line in isolatedLines
    // therefore adds nothing but its line feed.
    if (kept.empty()) {
        return {};
    }
    std::string out;
    out.reserve(kept.size() + kFirstStrongIsolate.size() + kPopDirectionalIsolate.size());
    out += kFirstStrongIsolate;
    out += kept;
    out += kPopDirectionalIsolate;
    return out;
}

}  // namespace

std::string isolatedText(std::string_view text) {
    return isolate(cleaned(text, false));
}

// Example: "a\n\nb" becomes FSI a PDI, two line feeds, then FSI b PDI. With a trailing break,
// "a\n" ends in a line feed because the empty last piece adds nothing.
std::string isolatedLines(std::string_view text) {
    const std::string kept = cleaned(text, true);
    std::string out;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = kept.find('\n', start);
        out += isolate(std::string_view(kept).substr(
            start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) {
            break;
        }
        out += '\n';
        start = end + 1;
    }
    return out;
}

}  // namespace veltrakin::matchmaking
