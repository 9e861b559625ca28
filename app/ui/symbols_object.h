// The symbol table as QML reads it: Icon asks it for a name's glyph, the
// font families and the Discord logo's path.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

namespace veltrakin::app {

class SymbolsObject : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Symbols)
    QML_SINGLETON
    Q_PROPERTY(QString family READ family CONSTANT)
    Q_PROPERTY(QString filledFamily READ filledFamily CONSTANT)
    Q_PROPERTY(QString discordPath READ discordPath CONSTANT)

  public:
    using QObject::QObject;

    // The glyph of a symbol; a name the table lacks draws nothing and is
    // reported on the debug output. "" is no symbol.
    Q_INVOKABLE QString glyph(const QString& name) const;

    QString family() const;
    QString filledFamily() const;
    QString discordPath() const;
};

}  // namespace veltrakin::app
