// The process environment, behind a port so rules that read variables can be
// tested with a table of values.
#pragma once

#include <optional>
#include <string>

namespace veltrakin::app {

class Environment {
  public:
    virtual ~Environment() = default;
    // The variable's value; none when it is not set (an empty value is set).
    virtual std::optional<std::string> get(const std::string& name) const = 0;
    // The user's home folder: "HOME", else the account database.
    virtual std::optional<std::string> homeFolder() const { return get("HOME"); }
};

}  // namespace veltrakin::app
