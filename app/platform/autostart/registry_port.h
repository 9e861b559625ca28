// The values of the current user's registry hive that launch at startup
// reads and writes. Keys are paths under the hive ("Software\..."), texts
// are UTF-8; the Win32 adapter converts them. Failures throw AutostartError.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/platform/autostart/autostart_error.h"

namespace veltrakin::platform {

class RegistryPort {
  public:
    virtual ~RegistryPort() = default;
    // A REG_SZ value; none when absent or of another type.
    virtual std::optional<std::string> readString(const std::string& key,
                                                  const std::string& name) const = 0;
    // A REG_BINARY value; none when absent or of another type.
    virtual std::optional<std::vector<std::uint8_t>> readBinary(const std::string& key,
                                                                const std::string& name) const = 0;
    // Creates the key when needed.
    virtual void writeString(const std::string& key, const std::string& name,
                             const std::string& value) = 0;
    virtual void writeBinary(const std::string& key, const std::string& name,
                             const std::vector<std::uint8_t>& value) = 0;
    // Removing a value or key that does not exist is not an error.
    virtual void deleteValue(const std::string& key, const std::string& name) = 0;
};

}  // namespace veltrakin::platform
