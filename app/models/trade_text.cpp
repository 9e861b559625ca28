#include "app/models/trade_text.h"

#include <QString>

namespace veltrakin::trade {
namespace {

QString fromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

std::string trimWhiteSpace(std::string_view text) {
    return fromUtf8(text).trimmed().toStdString();
}

std::string normalizeName(std::string_view text) {
    // simplified(): trims, then turns each inner run of white space into one blank.
    return fromUtf8(text).toLower().simplified().toStdString();
}

}  // namespace veltrakin::trade
