// The localisation scope of the user interface: the root view holds one and
// publishes it to QML as the context property "l10n"; L::of finds it from any
// object built in that context.
#pragma once

#include <QObject>
#include <QString>

#include "app/l10n/l.h"

namespace ve {

class LocaleScope : public QObject {
    Q_OBJECT
    // The resolved language: "de", "en", "es" or "fr".
    Q_PROPERTY(QString localeName READ localeName NOTIFY changed)

  public:
    static constexpr const char* kContextProperty = "l10n";

    explicit LocaleScope(QObject* parent = nullptr);

    const L& variant() const { return *variant_; }
    QString localeName() const;
    void setVariant(const L& variant);

  signals:
    void changed();

  private:
    const L* variant_;
};

}  // namespace ve
