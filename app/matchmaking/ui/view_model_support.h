// What the crew's view models share: the conversion of our UTF-8 texts and
// colours for QML, the re-wording on a change of the window's language and
// the hand-over of a view's action to its state.
#pragma once

#include <QColor>
#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "app/l10n/locale_scope.h"
#include "app/theme.h"
#include "app/util/engine_singleton.h"

namespace veltrakin::matchmaking {

inline QString qtext(const std::string& text) {
    return QString::fromStdString(text);
}

inline QColor qcolor(ve::Argb argb) {
    return QColor::fromRgba(argb);
}

// Calls the slot whenever the language of the item's engine changes.
template <typename Model, typename Slot>
void followLanguageOf(Model* item, Slot slot) {
    if (auto* scope = ve::EngineSingleton<ve::LocaleScope>::of(qmlEngine(item))) {
        QObject::connect(scope, &ve::LocaleScope::changed, item, slot);
    }
}

// Hands an action on to the view's state; nothing while it has none.
template <typename State, typename Action, typename... Args>
void forwardTo(const std::shared_ptr<State>& state, Action action, Args&&... args) {
    if (state) {
        std::invoke(action, *state, std::forward<Args>(args)...);
    }
}

}  // namespace veltrakin::matchmaking
