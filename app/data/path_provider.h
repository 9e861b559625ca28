// The platform's per-user folders the trade data needs.
#pragma once

#include <string>

namespace veltrakin::trade {

class PathProvider {
  public:
    virtual ~PathProvider() = default;
    // The per-user application-support folder; it may not exist yet. Throws
    // when the platform names none.
    virtual std::string applicationSupportFolder() const = 0;
};

}  // namespace veltrakin::trade
