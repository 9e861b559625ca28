// The path provider over QStandardPaths: the per-user application-support
// folder is Qt's AppDataLocation, which the organisation and application
// names the host sets ("Dorkaleth", "Veltrakin") place.
#pragma once

#include "app/data/path_provider.h"

namespace veltrakin::platform {

class QtPathProvider : public veltrakin::trade::PathProvider {
  public:
    // Throws std::runtime_error when Qt names no such folder.
    std::string applicationSupportFolder() const override;
};

}  // namespace veltrakin::platform
