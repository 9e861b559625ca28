// The system clipboard through Qt's application clipboard.
#pragma once

#include <string>

#include "app/matchmaking/ui/controls/clipboard.h"

namespace veltrakin::platform {

class QtClipboard : public veltrakin::matchmaking::Clipboard {
  public:
    // Fails when no Qt GUI application is running.
    engine::Future<void> setText(std::string text) override;
};

}  // namespace veltrakin::platform
