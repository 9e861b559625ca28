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

// A callable whose request may have reached the back end, and whose answer
// never came: the connection ended first, or the time ran out. The back end
// may have done what it asked. The code stays the failure's own ("internal",
// "deadline-exceeded"); a failure the back end answered is never one of these.
class UnansweredCallException : public CallableException {
  public:
    using CallableException::CallableException;
};

}  // namespace veltrakin::matchmaking
