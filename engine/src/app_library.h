// The application library (app.so): its two entries and its background colour.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "veltrakin/engine/app_host.h"

namespace veltrakin::engine {

class AppLibrary {
  public:
    // Loads the library; none when it is missing or lacks either entry.
    static std::unique_ptr<AppLibrary> load(const std::string& path);

    VeAppEntry registerPlugins() const { return registerPlugins_; }
    VeAppEntry main() const { return main_; }
    // The application's background colour (ARGB); none when the library
    // does not name one.
    std::optional<uint32_t> backgroundColor() const;

  private:
    AppLibrary(VeAppEntry registerPlugins, VeAppEntry main, VeAppColorEntry backgroundColor)
        : registerPlugins_(registerPlugins), main_(main), backgroundColor_(backgroundColor) {}

    // The library stays loaded for the rest of the process: objects, handlers
    // and QML types it made may outlive the engine that loaded it.
    VeAppEntry registerPlugins_;
    VeAppEntry main_;
    VeAppColorEntry backgroundColor_;
};

}  // namespace veltrakin::engine
