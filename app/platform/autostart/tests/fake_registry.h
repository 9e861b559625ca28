// A registry hive in memory: each value with its type, and a switch that
// makes every write fail.
#pragma once

#include <map>
#include <utility>
#include <variant>

#include "app/platform/autostart/launch_at_startup.h"
#include "app/platform/autostart/registry_port.h"

namespace veltrakin::platform::testing {

// Stores every value under its (key, name) pair and keeps its type in the variant. A read of the
// other type therefore answers none, as RegistryPort requires of the hive.
class FakeRegistry : public RegistryPort {
  public:
    using Data = std::variant<std::string, std::vector<std::uint8_t>>;
    using Name = std::pair<std::string, std::string>;

    std::optional<std::string> readString(const std::string& key,
                                          const std::string& name) const override {
        auto it = values.find({key, name});
        if (it == values.end() || !std::holds_alternative<std::string>(it->second)) {
            return std::nullopt;
        }
        return std::get<std::string>(it->second);
    }
    std::optional<std::vector<std::uint8_t>> readBinary(const std::string& key,
                                                        const std::string& name) const override {
        auto it = values.find({key, name});
        if (it == values.end() || !std::holds_alternative<std::vector<std::uint8_t>>(it->second)) {
            return std::nullopt;
        }
        return std::get<std::vector<std::uint8_t>>(it->second);
    }
    void writeString(const std::string& key, const std::string& name,
                     const std::string& value) override {
        // The check comes before the change, so a refused write leaves values as they were.
        failIfAsked();
        values[{key, name}] = value;
    }
    void writeBinary(const std::string& key, const std::string& name,
                     const std::vector<std::uint8_t>& value) override {
        failIfAsked();
        values[{key, name}] = value;
    }
    void deleteValue(const std::string& key, const std::string& name) override {
        failIfAsked();
        // Erasing an absent pair does nothing, matching the port's rule that removing what is
        // missing is no error.
        values.erase({key, name});
    }

    // Public so that tests can seed values directly and inspect what was written.
    std::map<Name, Data> values;
    // Makes writes and deletes throw AutostartError; reads are not affected.
    bool failWrites = false;

  private:
    void failIfAsked() const {
        if (failWrites) {
            throw AutostartError("access denied");
        }
    }
};

}  // namespace veltrakin::platform::testing
