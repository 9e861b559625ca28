// Local desktop notifications: initialised once with the program's identity
// and a callback for the user activating one of its notifications, then
// shown one by one under ids the caller picks.
#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "veltrakin/engine/async/future.h"

namespace veltrakin::platform {

struct NotificationIdentity {
    std::string appName;         // shown by the desktop as the sender
    std::string appUserModelId;  // the Windows application identity
    std::string activatorId;     // the Windows toast activator (a GUID)
};

class NotificationService {
  public:
    // Receives the caller's id of the notification the user activated.
    using ActivationCallback = std::function<void(int id)>;

    virtual ~NotificationService() = default;
    // True when notifications can be shown.
    virtual engine::Future<bool> initialize(NotificationIdentity identity,
                                            ActivationCallback onActivated) = 0;
    // Shows one notification: the title, and the body as its second line.
    virtual engine::Future<void> show(int id, std::string title,
                                      std::optional<std::string> body) = 0;
};

// A notification the service refused or could not deliver.
class NotificationError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace veltrakin::platform
