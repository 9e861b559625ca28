// The system clipboard as the identity screens use it: put a text on it and
// wait until the clipboard has taken it.
#pragma once

#include <string>

#include "veltrakin/engine/async/future.h"

namespace veltrakin::matchmaking {

class Clipboard {
  public:
    virtual ~Clipboard() = default;
    // Completes once the clipboard holds the text; fails when it cannot.
    virtual engine::Future<void> setText(std::string text) = 0;
};

}  // namespace veltrakin::matchmaking
