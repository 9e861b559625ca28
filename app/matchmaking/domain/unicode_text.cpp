#include "app/matchmaking/domain/unicode_text.h"

#include <QString>

namespace veltrakin::matchmaking {
namespace {

QString fromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

std::string unicodeLower(std::string_view text) {
    // Plain ASCII lowers byte by byte, as Unicode maps it; any other text
    // goes through the full case mapping.
    std::string lowered(text);
    for (auto& c : lowered) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return fromUtf8(text).toLower().toStdString();
        }
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lowered;
}

std::string unicodeTrim(std::string_view text) {
    return fromUtf8(text).trimmed().toStdString();
}

}  // namespace veltrakin::matchmaking
