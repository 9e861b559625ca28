// The start-up hook for advertising. No advertisement is loaded on this
// platform: it completes at once.
#pragma once

#include "ve/async/future.h"

namespace ve {

class AdsBootstrap {
  public:
    static Future<void> start();
};

}  // namespace ve
