// The errors of self-update. Each has a type name, which is what the update
// log shows for a failed announcement fetch; UpdateException carries one of
// the installer's codes and reads "UpdateException(<code>)".
#pragma once

#include <exception>
#include <stdexcept>
#include <string>

namespace veltrakin::desktop_update {

class UpdateException : public std::runtime_error {
  public:
    explicit UpdateException(std::string code)
        : std::runtime_error("UpdateException(" + code + ")"), code_(std::move(code)) {}
    const std::string& code() const { return code_; }

  private:
    std::string code_;
};

// A transport failure of the HTTP client (connection, TLS, redirects).
class HttpException : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A time limit that ended a wait.
class TimeoutException : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Undecodable text.
class FormatException : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// "HttpException", "TimeoutException", "FileSystemException", ...
std::string errorTypeName(std::exception_ptr error);
// The error's text form.
std::string errorText(std::exception_ptr error);

}  // namespace veltrakin::desktop_update
