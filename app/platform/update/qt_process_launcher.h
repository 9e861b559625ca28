// Starts the program detached through QProcess and ends this process with
// _exit, so neither the exit request nor any other clean-up runs again.
#pragma once

#include "app/desktop_update/process_launcher.h"

namespace veltrakin::desktop_update {

class QtProcessLauncher : public ProcessLauncher {
  public:
    engine::Future<void> startDetached(const std::string& program,
                                       const std::vector<std::string>& arguments,
                                       const std::string& workingFolder) override;
    void exitProcess(int code) override;
};

}  // namespace veltrakin::desktop_update
