// Raised when the autostart entry cannot be read, written or removed.
#pragma once

#include <stdexcept>

namespace veltrakin::platform {

class AutostartError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace veltrakin::platform
