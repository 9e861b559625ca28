// A deployment secret (the API key, the Google client secret). Only reveal()
// gives its value, for the one call that sends it; every text form of the
// object is redacted, so it cannot end up in a log line or an error text.
#pragma once

#include <ostream>
#include <string>
#include <utility>

namespace veltrakin::app {

class Secret {
  public:
    static constexpr const char* kRedacted = "<redacted>";

    Secret() = default;
    explicit Secret(std::string value) : value_(std::move(value)) {}

    const std::string& reveal() const { return value_; }
    bool empty() const { return value_.empty(); }
    std::string toString() const { return kRedacted; }
    bool operator==(const Secret&) const = default;

  private:
    std::string value_;
};

inline std::ostream& operator<<(std::ostream& out, const Secret&) {
    return out << Secret::kRedacted;
}

}  // namespace veltrakin::app
