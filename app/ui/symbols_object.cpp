/*
 * Exposes the symbol table to QML: glyph turns a name into a one-character string through
 * symbolCodePoint, and the other getters convert the shared family names and the cached logo path
 * to QString.
 */
#include "app/ui/symbols_object.h"

#include <QtDebug>

#include "app/ui/symbols.h"

namespace veltrakin::app {

QString SymbolsObject::glyph(const QString& name) const {
    if (name.isEmpty()) {
        return {};
    }
    const std::optional<char32_t> codePoint = symbolCodePoint(name.toStdString());
    if (!codePoint) {
        qWarning() << "unknown symbol:" << name;
        return {};
    }
    // fromUcs4 builds the string from the single code point, as a surrogate pair if the code point
    // lies above the basic plane.
    const char32_t one[] = {*codePoint};
    return QString::fromUcs4(one, 1);
}

QString SymbolsObject::family() const {
    return QString::fromLatin1(kSymbolFamily);
}

QString SymbolsObject::filledFamily() const {
    return QString::fromLatin1(kFilledSymbolFamily);
}

QString SymbolsObject::discordPath() const {
    const std::string& path = discordLogoPath();
    // An empty string means spacedPathData rejected the data; it is still returned, so the logo
    // simply draws nothing.
    if (path.empty()) {
        qWarning() << "the Discord logo's path data is not a path";
    }
    return QString::fromStdString(path);
}

}  // namespace veltrakin::app
