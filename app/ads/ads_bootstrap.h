// The start-up hook for advertising. No advertisement is loaded on this
// platform: it completes at once.
#pragma once

#include "veltrakin/engine/async/future.h"

namespace veltrakin::app {

class AdsBootstrap {
  public:
    static engine::Future<void> start();
};

}  // namespace veltrakin::app
