// What the crew's view models share: the conversion of our UTF-8 texts and
// colours for QML, the hand-over of a view's action to its state, and the
// following of a state's change notifier.
#pragma once

#include <QColor>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "app/theme.h"
#include "veltrakin/engine/async/change_notifier.h"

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

// Follows a change notifier until destroyed.
class Following {
  public:
    Following() = default;
    Following(const Following&) = delete;
    Following& operator=(const Following&) = delete;
    ~Following() { stop(); }
    void follow(engine::ChangeNotifier& notifier, std::function<void()> listener) {
        stop();
        notifier_ = &notifier;
        id_ = notifier.addListener(std::move(listener));
    }
    void stop() {
        if (notifier_) {
            notifier_->removeListener(id_);
            notifier_ = nullptr;
        }
    }

  private:
    engine::ChangeNotifier* notifier_ = nullptr;
    engine::ChangeNotifier::ListenerId id_ = 0;
};

}  // namespace veltrakin::matchmaking
