#include "app/matchmaking/domain/unicode_text.h"

#include <QString>

namespace veltrakin::matchmaking {
namespace {

QString fromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

void appendUnicodeLower(std::string& to, std::string_view text) {
    // ASCII and the Latin-1 letters lower byte by byte, as Unicode maps them
    // (U+00C0 to U+00DE but U+00D7 move by 0x20); any other text goes
    // through the full case mapping.
    const auto start = to.size();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            to += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
            continue;
        }
        if ((c == 0xC2 || c == 0xC3) && i + 1 < text.size()) {
            auto next = static_cast<unsigned char>(text[i + 1]);
            if (next >= 0x80 && next <= 0xBF) {
                if (c == 0xC3 && next <= 0x9E && next != 0x97) {
                    next += 0x20;
                }
                to += static_cast<char>(c);
                to += static_cast<char>(next);
                ++i;
                continue;
            }
        }
        to.resize(start);
        to += fromUtf8(text).toLower().toStdString();
        return;
    }
}

std::string unicodeLower(std::string_view text) {
    std::string lowered;
    lowered.reserve(text.size());
    appendUnicodeLower(lowered, text);
    return lowered;
}

std::string unicodeTrim(std::string_view text) {
    return fromUtf8(text).trimmed().toStdString();
}

}  // namespace veltrakin::matchmaking
