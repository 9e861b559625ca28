// Registering the program to start with the user's session: set up once
// with the name and the command, then enabled, disabled or asked about.
#pragma once

#include <string>
#include <vector>

#include "app/platform/autostart/autostart_error.h"
#include "veltrakin/engine/async/future.h"

namespace veltrakin::platform {

class LaunchAtStartup {
  public:
    virtual ~LaunchAtStartup() = default;
    // Fixes the entry's name, the program's full path and its arguments.
    // Writes nothing.
    virtual void setup(std::string appName, std::string appPath,
                       std::vector<std::string> arguments) = 0;
    // Whether an entry exists for exactly this command and the user has not
    // switched it off in the desktop's settings.
    virtual engine::Future<bool> isEnabled() = 0;
    // Writes the entry; the answer is true when it was written.
    virtual engine::Future<bool> enable() = 0;
    // Removes the entry where it exists.
    virtual engine::Future<bool> disable() = 0;
};

}  // namespace veltrakin::platform
