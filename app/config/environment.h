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
    // The system's temporary folder as Windows finds it for the user: "TMP",
    // else "TEMP", else "USERPROFILE" (the first that is set and not empty).
    virtual std::optional<std::string> windowsTemporaryFolder() const {
        for (const char* name : {"TMP", "TEMP", "USERPROFILE"}) {
            if (auto value = get(name); value && !value->empty()) {
                return value;
            }
        }
        return std::nullopt;
    }
};

}  // namespace veltrakin::app
