// The localisation scope of the user interface: the root view holds one and
// publishes it to QML as its engine's singleton "L10n"; L::of finds it from
// any object built by that engine.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

#include "app/l10n/l.h"
#include "app/util/engine_singleton.h"

namespace veltrakin::app {

class LocaleScope : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(L10n)
    QML_SINGLETON
    // The resolved language: "de", "en", "es" or "fr".
    Q_PROPERTY(QString localeName READ localeName NOTIFY changed)

  public:
    // Never default-built, so that QML asks create() for the root view's.
    explicit LocaleScope(QObject* parent);
    // The root view's scope, attached to its engine.
    static LocaleScope* create(QQmlEngine* qml, QJSEngine* js) {
        return EngineSingleton<LocaleScope>::create(qml, js);
    }

    const L& variant() const { return *variant_; }
    QString localeName() const;
    void setVariant(const L& variant);

  signals:
    void changed();

  private:
    const L* variant_;
};

}  // namespace veltrakin::app
