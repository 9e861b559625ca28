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
    explicit UpdateException(std::string code, std::string cause = {})
        : std::runtime_error("UpdateException(" + code + ")"),
          code_(std::move(code)),
          cause_(std::move(cause)) {}
    const std::string& code() const { return code_; }
    // The text of the error the code stands for, where one does (the
    // file-system error that made an install roll back); empty otherwise.
    // Not part of the text form.
    const std::string& cause() const { return cause_; }

  private:
    std::string code_;
    std::string cause_;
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
