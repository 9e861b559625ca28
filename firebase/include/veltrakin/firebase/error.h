// Failures of the Firebase client: a lower-case code ("permission-denied",
// "wrong-password", …) and a message. The message never holds a token, a
// password or a secret.
#pragma once

#include <stdexcept>
#include <string>

namespace veltrakin::firebase {

class FirebaseError : public std::runtime_error {
  public:
    FirebaseError(std::string code, std::string message)
        : std::runtime_error(code + ": " + message),
          code_(std::move(code)),
          message_(std::move(message)) {}
    const std::string& code() const { return code_; }
    const std::string& message() const { return message_; }

  private:
    std::string code_;
    std::string message_;
};

// Authentication failures ("email-already-in-use", "network-request-failed", …).
class AuthError : public FirebaseError {
  public:
    using FirebaseError::FirebaseError;
};

// Firestore failures, with the canonical codes of the gRPC status.
class FirestoreError : public FirebaseError {
  public:
    using FirebaseError::FirebaseError;
};

// The app was used wrongly (missing options, duplicate name, …).
class AppError : public FirebaseError {
  public:
    using FirebaseError::FirebaseError;
};

}  // namespace veltrakin::firebase
