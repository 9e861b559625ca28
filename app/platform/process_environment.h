// The running process's variables and the user's account database, as the
// environment the start-up reads.
#pragma once

#include "app/config/environment.h"

namespace veltrakin::platform {

class ProcessEnvironment : public app::Environment {
  public:
    std::optional<std::string> get(const std::string& name) const override;
    std::optional<std::string> homeFolder() const override;
};

}  // namespace veltrakin::platform
