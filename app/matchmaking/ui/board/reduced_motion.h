// Whether the desktop asks for less motion. The answer can change while the
// program runs; listeners are told when it does.
#pragma once

#include "veltrakin/engine/async/change_notifier.h"

namespace veltrakin::matchmaking {

class ReducedMotion : public engine::ChangeNotifier {
  public:
    virtual bool reduced() const = 0;
};

// For a platform that has no such setting: motion is always on.
class MotionAlwaysOn : public ReducedMotion {
  public:
    bool reduced() const override { return false; }
};

}  // namespace veltrakin::matchmaking
