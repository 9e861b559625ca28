// The registry port over the Win32 registry functions, on the current
// user's hive (HKEY_CURRENT_USER).
#pragma once

#include "app/platform/autostart/registry_port.h"

namespace veltrakin::platform {

// Each method takes a subkey path under HKEY_CURRENT_USER and a value name, both in UTF-8. Reads
// give none for an absent value or one of another type. Writes and deletions throw AutostartError
// on failure, except that deleting a missing value is accepted.
class Win32Registry : public RegistryPort {
  public:
    std::optional<std::string> readString(const std::string& key,
                                          const std::string& name) const override;
    std::optional<std::vector<std::uint8_t>> readBinary(const std::string& key,
                                                        const std::string& name) const override;
    void writeString(const std::string& key, const std::string& name,
                     const std::string& value) override;
    void writeBinary(const std::string& key, const std::string& name,
                     const std::vector<std::uint8_t>& value) override;
    void deleteValue(const std::string& key, const std::string& name) override;
};

}  // namespace veltrakin::platform
