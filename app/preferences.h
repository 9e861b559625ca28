// The key-value preferences store (texts only: the application stores
// "ui_theme" and "ui_locale"). Every operation completes on the loop; a
// failing store completes with the error.
#pragma once

#include <optional>
#include <string>

#include "veltrakin/engine/async/future.h"

namespace veltrakin::app {

class Preferences {
  public:
    virtual ~Preferences() = default;

    virtual engine::Future<std::optional<std::string>> getString(std::string key) = 0;
    virtual engine::Future<void> setString(std::string key, std::string value) = 0;
    virtual engine::Future<void> remove(std::string key) = 0;
};

// Raised by a store that cannot be read or written.
class PreferencesError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace veltrakin::app
