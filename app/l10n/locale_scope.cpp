#include "app/l10n/locale_scope.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <stdexcept>

namespace ve {

LocaleScope::LocaleScope(QObject* parent) : QObject(parent), variant_(&lookupL("en")) {}

QString LocaleScope::localeName() const {
    return QString::fromStdString(variant_->localeName());
}

void LocaleScope::setVariant(const L& variant) {
    if (variant_ == &variant) {
        return;
    }
    variant_ = &variant;
    emit changed();
}

const L& L::of(const QObject* context) {
    const QQmlContext* qml = context ? qmlContext(context) : nullptr;
    if (qml) {
        const auto value = qml->contextProperty(LocaleScope::kContextProperty);
        if (auto* scope = qobject_cast<LocaleScope*>(value.value<QObject*>())) {
            return scope->variant();
        }
    }
    throw std::logic_error("L::of called outside a localisation scope");
}

}  // namespace ve
