// The failure of a callable function: a lower-case canonical code of the
// callable protocol ("unauthenticated", "deadline-exceeded", "internal", ...)
// and a message.
#pragma once

#include <exception>
#include <string>

namespace veltrakin::matchmaking {

class CallableException : public std::exception {
  public:
    static constexpr const char* kPlugin = "firebase_functions";

    CallableException(std::string code, std::string message);

    const std::string& code() const { return code_; }
    const std::string& message() const { return message_; }
    std::string plugin() const { return kPlugin; }
    // "[firebase_functions/<code>] <message>"
    const char* what() const noexcept override { return text_.c_str(); }

  private:
    std::string code_;
    std::string message_;
    std::string text_;
};

}  // namespace veltrakin::matchmaking
