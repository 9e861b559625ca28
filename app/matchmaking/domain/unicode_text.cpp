#include "app/matchmaking/domain/unicode_text.h"

#include <QString>

namespace veltrakin::matchmaking {
namespace {

QString fromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

std::string unicodeLower(std::string_view text) {
    return fromUtf8(text).toLower().toStdString();
}

std::string unicodeTrim(std::string_view text) {
    return fromUtf8(text).trimmed().toStdString();
}

}  // namespace veltrakin::matchmaking
