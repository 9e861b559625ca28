// What the crew's view models share: the conversion of our UTF-8 texts for
// QML and the re-wording on a change of the window's language.
#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <string>

#include "app/l10n/locale_scope.h"
#include "app/util/engine_singleton.h"

namespace veltrakin::matchmaking {

inline QString qtext(const std::string& text) {
    return QString::fromStdString(text);
}

// Calls the slot whenever the language of the item's engine changes.
template <typename Model, typename Slot>
void followLanguageOf(Model* item, Slot slot) {
    if (auto* scope = ve::EngineSingleton<ve::LocaleScope>::of(qmlEngine(item))) {
        QObject::connect(scope, &ve::LocaleScope::changed, item, slot);
    }
}

}  // namespace veltrakin::matchmaking
