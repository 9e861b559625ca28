/*
 * Holds the current language variant behind the QML engine's L10n singleton, starting with
 * English. L::of reaches it from any QML object through that object's engine, and setVariant emits
 * changed only when the variant object differs.
 */
#include "app/l10n/locale_scope.h"

#include <QQmlEngine>
#include <stdexcept>

namespace veltrakin::app {

LocaleScope::LocaleScope(QObject* parent) : QObject(parent), variant_(&lookupL("en")) {}

QString LocaleScope::localeName() const {
    return QString::fromStdString(variant_->localeName());
}

void LocaleScope::setVariant(const L& variant) {
    // Compared by address: lookupL hands out one instance per language, so setting the same
    // language again sends no notification.
    if (variant_ == &variant) {
        return;
    }
    variant_ = &variant;
    emit changed();
}

const L& L::of(const QObject* context) {
    // A null context gives a null engine rather than calling qmlEngine on it.
    const QQmlEngine* engine = context ? qmlEngine(context) : nullptr;
    if (const LocaleScope* scope = EngineSingleton<LocaleScope>::of(engine)) {
        return scope->variant();
    }
    throw std::logic_error("L::of called outside a localisation scope");
}

}  // namespace veltrakin::app
