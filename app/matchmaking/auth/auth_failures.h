// How sign-in and account operations fail: a failure code (snake case, with
// an optional ": " detail that never holds a secret), or a cancellation by
// the user or the program.
#pragma once

#include <exception>
#include <string>
#include <utility>

namespace veltrakin::matchmaking {

class AuthFailedException : public std::exception {
  public:
    explicit AuthFailedException(std::string code) : code_(std::move(code)) {}
    const std::string& code() const { return code_; }
    // The code itself: the failure has no other text.
    const char* what() const noexcept override { return code_.c_str(); }

  private:
    std::string code_;
};

class AuthCancelledException : public std::exception {
  public:
    const char* what() const noexcept override { return "AuthCancelledException"; }
};

}  // namespace veltrakin::matchmaking
