// What the crew's view models share: the conversion of our UTF-8 texts and
// colours for QML, and the hand-over of a view's action to its state.
#pragma once

#include <QColor>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "app/theme.h"

namespace veltrakin::matchmaking {

inline QString qtext(const std::string& text) {
    return QString::fromStdString(text);
}

inline QColor qcolor(app::Argb argb) {
    return QColor::fromRgba(argb);
}

// Hands an action on to the view's state; nothing while it has none.
template <typename State, typename Action, typename... Args>
void forwardTo(const std::shared_ptr<State>& state, Action action, Args&&... args) {
    if (state) {
        std::invoke(action, *state, std::forward<Args>(args)...);
    }
}

}  // namespace veltrakin::matchmaking
