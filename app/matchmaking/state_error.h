// A call made in a state that does not allow it (for example a crew action
// while nobody is signed in). Its English message is for developers; no
// screen shows it as such.
#pragma once

#include <stdexcept>
#include <string>

namespace veltrakin::matchmaking {

class StateError : public std::logic_error {
  public:
    explicit StateError(const std::string& message) : std::logic_error(message) {}
};

}  // namespace veltrakin::matchmaking
