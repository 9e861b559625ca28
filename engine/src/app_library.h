// The application library (app.so) and its two entries.
#pragma once

#include <memory>
#include <string>

#include "veltrakin/engine/app_host.h"

namespace ve::engine {

class AppLibrary {
  public:
    // Loads the library; none when it is missing or lacks either entry.
    static std::unique_ptr<AppLibrary> load(const std::string& path);

    VeAppEntry registerPlugins() const { return registerPlugins_; }
    VeAppEntry main() const { return main_; }

  private:
    AppLibrary(VeAppEntry registerPlugins, VeAppEntry main)
        : registerPlugins_(registerPlugins), main_(main) {}

    // The library stays loaded for the rest of the process: objects, handlers
    // and QML types it made may outlive the engine that loaded it.
    VeAppEntry registerPlugins_;
    VeAppEntry main_;
};

}  // namespace ve::engine
