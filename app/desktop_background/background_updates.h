// What background mode needs of the self-update controller: whether a build
// is staged and ready, a notification on every change of its status, the
// install with relaunch and the install on exit. The composition root hands
// the program's update controller in through this interface.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "veltrakin/engine/async/change_notifier.h"
#include "veltrakin/engine/async/future.h"

namespace veltrakin::desktop_background {

class BackgroundUpdates {
  public:
    virtual ~BackgroundUpdates() = default;
    // The controller's status is `ready`.
    virtual bool isReady() const = 0;
    // Called after every change of the status.
    virtual engine::ChangeNotifier::ListenerId addListener(std::function<void()> listener) = 0;
    virtual void removeListener(engine::ChangeNotifier::ListenerId id) = 0;
    // Installs the ready build and starts the program anew with `args`, which
    // ends this process. Returns when nothing was installed or the install
    // failed; fails when the new process could not be started.
    virtual engine::Future<void> restartNow(std::vector<std::string> args) = 0;
    // Installs a ready build without relaunch; never fails.
    virtual engine::Future<void> applyOnExit() = 0;
};

}  // namespace veltrakin::desktop_background
