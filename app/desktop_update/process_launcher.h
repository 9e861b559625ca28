// Starting the program anew and ending this process, behind a port.
#pragma once

#include <string>
#include <vector>

#include "veltrakin/engine/async/future.h"

namespace veltrakin::desktop_update {

class ProcessLauncher {
  public:
    virtual ~ProcessLauncher() = default;
    // Starts the program detached with the arguments and the working folder;
    // completes once it has started, fails when it cannot be started.
    virtual engine::Future<void> startDetached(const std::string& program,
                                               const std::vector<std::string>& arguments,
                                               const std::string& workingFolder) = 0;
    // Ends this process at once with the code: no exit hook runs.
    virtual void exitProcess(int code) = 0;
};

}  // namespace veltrakin::desktop_update
