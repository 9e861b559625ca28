/*
 * Decodes UTF-8 one code point at a time and builds counts and cuts on that decoder: UTF-16
 * lengths, code point counts, prefixes and suffixes that never split a code point. Every walker
 * calls nextCodePoint in a loop, so each invalid byte counts as one U+FFFD, one unit and one code
 * point. Upper case goes through QString, and white space is a fixed set.
 */
#include "app/matchmaking/ui/text_units.h"

#include <QString>

namespace veltrakin::matchmaking {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

}  // namespace

char32_t nextCodePoint(std::string_view text, std::size_t& pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    std::size_t length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    // Lead bytes C0, C1 and F5 to FF cannot start any sequence these branches accept, so they fall
    // to the replacement branch.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        minimum = 0x10000;
    } else {
        ++pos;
        return kReplacement;
    }
    if (text.size() - pos < length) {
        ++pos;
        return kReplacement;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[pos + i]);
        if (!isContinuation(byte)) {
            ++pos;
            return kReplacement;
        }
        // Six payload bits per continuation byte. For example, C3 A9 gives (0x03 << 6) | 0x29 =
        // 0xE9.
        value = (value << 6) | (byte & 0x3F);
    }
    // Rejects overlong forms below the length's minimum, values past U+10FFFF and surrogates. The
    // example 0xE9 passes the two-byte minimum 0x80.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        ++pos;
        return kReplacement;
    }
    pos += length;
    return value;
}

std::size_t utf16Length(std::string_view text) {
    std::size_t units = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        units += nextCodePoint(text, pos) > 0xFFFF ? 2 : 1;
    }
    return units;
}

std::string firstUtf16Units(std::string_view text, std::size_t maxUnits) {
    std::size_t units = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t next = pos;
        units += nextCodePoint(text, next) > 0xFFFF ? 2 : 1;
        // Stops before a code point that would pass the limit. For "a😀" with maxUnits 2, the a
        // makes 1 unit and the emoji would make 3, so only "a" comes back.
        if (units > maxUnits) {
            break;
        }
        pos = next;
    }
    return std::string(text.substr(0, pos));
}

std::size_t codePointCount(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size(); ++count) {
        nextCodePoint(text, pos);
    }
    return count;
}

std::string firstCodePoint(std::string_view text) {
    if (text.empty()) {
        return {};
    }
    std::size_t pos = 0;
    nextCodePoint(text, pos);
    return std::string(text.substr(0, pos));
}

std::string lastCodePoints(std::string_view text, std::size_t n) {
    const auto count = codePointCount(text);
    if (count <= n) {
        return std::string(text);
    }
    std::size_t pos = 0;
    // Skips count - n code points from the start, so a text of 5 code points with n 2 skips 3. The
    // text is walked twice.
    for (std::size_t skipped = 0; skipped < count - n; ++skipped) {
        nextCodePoint(text, pos);
    }
    return std::string(text.substr(pos));
}

std::string unicodeUpper(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))
        .toUpper()
        .toStdString();
}

bool isEcmaScriptWhiteSpace(char32_t c) {
    switch (c) {
        case 0x0009:
        case 0x000A:
        case 0x000B:
        case 0x000C:
        case 0x000D:
        case 0x0020:
        case 0x00A0:
        case 0x1680:
        case 0x2028:
        case 0x2029:
        case 0x202F:
        case 0x205F:
        case 0x3000:
        case 0xFEFF:
            return true;
        default:
            return c >= 0x2000 && c <= 0x200A;
    }
}

}  // namespace veltrakin::matchmaking
