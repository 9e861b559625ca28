// Hands the self-update controller to background mode through the narrow
// interface it needs.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/desktop_background/background_updates.h"
#include "app/desktop_update/update_controller.h"

namespace ve {

class BackgroundUpdatesAdapter : public veltrakin::desktop_background::BackgroundUpdates {
  public:
    explicit BackgroundUpdatesAdapter(
        std::shared_ptr<veltrakin::desktop_update::UpdateController> c)
        : _controller(std::move(c)) {}

    bool isReady() const override {
        return _controller->status() == veltrakin::desktop_update::UpdateStatus::ready;
    }
    ChangeNotifier::ListenerId addListener(std::function<void()> listener) override {
        return _controller->addListener(std::move(listener));
    }
    void removeListener(ChangeNotifier::ListenerId id) override { _controller->removeListener(id); }
    Future<void> restartNow(std::vector<std::string> args) override {
        return _controller->restartNow(std::move(args));
    }
    Future<void> applyOnExit() override { return _controller->applyOnExit(); }

  private:
    std::shared_ptr<veltrakin::desktop_update::UpdateController> _controller;
};

}  // namespace ve
