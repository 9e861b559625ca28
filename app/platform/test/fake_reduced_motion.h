// The reduced-motion setting's test implementation: the test flips it.
#pragma once

#include "app/matchmaking/ui/board/reduced_motion.h"

namespace veltrakin::platform {

class FakeReducedMotion : public veltrakin::matchmaking::ReducedMotion {
  public:
    bool reduced() const override { return reduced_; }
    void set(bool reduced) {
        if (reduced != reduced_) {
            reduced_ = reduced;
            notifyListeners();
        }
    }

  private:
    bool reduced_ = false;
};

}  // namespace veltrakin::platform
