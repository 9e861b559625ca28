// The environment's test implementation: a fixed set of variables.
#pragma once

#include <initializer_list>
#include <map>
#include <string>

#include "app/config/environment.h"

namespace veltrakin::platform {

class MapEnvironment : public app::Environment {
  public:
    MapEnvironment() = default;
    // Lets a test write MapEnvironment{{"NAME", "value"}} with a fixed set of variables.
    MapEnvironment(std::initializer_list<std::pair<const std::string, std::string>> values)
        : values_(values) {}
    // A name that is not in the map is absent, which is not the same as an empty value.
    std::optional<std::string> get(const std::string& name) const override {
        auto it = values_.find(name);
        if (it == values_.end()) {
            return std::nullopt;
        }
        return it->second;
    }
    // Adds the name, or replaces the value it already has.
    void set(const std::string& name, std::string value) { values_[name] = std::move(value); }

  private:
    std::map<std::string, std::string> values_;
};

}  // namespace veltrakin::platform
