// Hands the self-update controller to background mode through the narrow
// interface it needs.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/desktop_background/background_updates.h"
#include "app/desktop_update/update_controller.h"

namespace veltrakin::app {

// Exposes a shared update controller to background mode by forwarding each call to it. isReady is
// true only while the controller's status is ready. Listener ids come from the controller, so
// removeListener takes an id returned by addListener. The adapter shares ownership of the
// controller, which lives at least as long as the adapter.
class BackgroundUpdatesAdapter : public veltrakin::desktop_background::BackgroundUpdates {
  public:
    explicit BackgroundUpdatesAdapter(
        std::shared_ptr<veltrakin::desktop_update::UpdateController> c)
        : controller_(std::move(c)) {}

    bool isReady() const override {
        return controller_->status() == veltrakin::desktop_update::UpdateStatus::ready;
    }
    engine::ChangeNotifier::ListenerId addListener(std::function<void()> listener) override {
        return controller_->addListener(std::move(listener));
    }
    void removeListener(engine::ChangeNotifier::ListenerId id) override {
        controller_->removeListener(id);
    }
    engine::Future<void> restartNow(std::vector<std::string> args) override {
        return controller_->restartNow(std::move(args));
    }
    engine::Future<void> applyOnExit() override { return controller_->applyOnExit(); }

  private:
    std::shared_ptr<veltrakin::desktop_update::UpdateController> controller_;
};

}  // namespace veltrakin::app
