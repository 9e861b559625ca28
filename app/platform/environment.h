// The process environment, behind a port so rules that read variables can be
// tested with a table of values.
#pragma once

#include <initializer_list>
#include <map>
#include <optional>
#include <string>

namespace ve {

class Environment {
  public:
    virtual ~Environment() = default;
    // The variable's value; none when it is not set (an empty value is set).
    virtual std::optional<std::string> get(const std::string& name) const = 0;
    // The user's home folder: "HOME", else the account database.
    virtual std::optional<std::string> homeFolder() const { return get("HOME"); }
};

class ProcessEnvironment : public Environment {
  public:
    std::optional<std::string> get(const std::string& name) const override;
    std::optional<std::string> homeFolder() const override;
};

// A fixed set of variables, for tests.
class MapEnvironment : public Environment {
  public:
    MapEnvironment() = default;
    MapEnvironment(std::initializer_list<std::pair<const std::string, std::string>> values)
        : values_(values) {}
    std::optional<std::string> get(const std::string& name) const override {
        auto it = values_.find(name);
        if (it == values_.end()) {
            return std::nullopt;
        }
        return it->second;
    }
    void set(const std::string& name, std::string value) { values_[name] = std::move(value); }

  private:
    std::map<std::string, std::string> values_;
};

}  // namespace ve
