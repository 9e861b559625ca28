// The clipboard of the tests: records each text, and can hold a write until
// the test lets the clipboard take it (or fail), to check what happens while
// a copy is in flight.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/matchmaking/ui/controls/clipboard.h"

namespace veltrakin::platform {

class RecordingClipboard : public veltrakin::matchmaking::Clipboard {
  public:
    std::vector<std::string> texts;
    bool holdWrites = false;

    engine::Future<void> setText(std::string text) override {
        texts.push_back(std::move(text));
        if (!holdWrites) {
            return engine::makeReadyFuture();
        }
        pending_.emplace();
        return pending_->future();
    }

    // Lets the held write complete (true) or fail.
    void release(bool taken = true) {
        if (!pending_) {
            return;
        }
        auto pending = std::move(*pending_);
        pending_.reset();
        if (taken) {
            pending.setValue();
        } else {
            pending.setException(std::runtime_error("clipboard refused the text"));
        }
    }

  private:
    std::optional<engine::Promise<void>> pending_;
};

}  // namespace veltrakin::platform
