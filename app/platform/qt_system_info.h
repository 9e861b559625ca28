// The program path and the operating system's version text (Qt's pretty
// product name, for example "Debian GNU/Linux 12 (bookworm)").
#pragma once

#include <string>

#include "app/startup/startup_ports.h"

namespace veltrakin::platform {

class QtSystemInfo : public app::SystemInfo {
  public:
    // The path the engine reports; resolved (links, "..") when possible.
    explicit QtSystemInfo(std::string programPath) : program_(std::move(programPath)) {}
    std::string programPath() const override;
    std::string osVersionText() const override;

  private:
    std::string program_;
};

}  // namespace veltrakin::platform
