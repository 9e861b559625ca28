// The failure of a Firebase client call: the plug-in that answered, a
// lower-case code and a message. Text form: "[plugin/code] message".
#pragma once

#include <stdexcept>
#include <string>

namespace veltrakin::app::firebase {

class FirebaseException : public std::runtime_error {
  public:
    FirebaseException(std::string plugin, std::string code, std::string message)
        : std::runtime_error("[" + plugin + "/" + code + "] " + message),
          plugin_(std::move(plugin)),
          code_(std::move(code)),
          message_(std::move(message)) {}
    const std::string& plugin() const { return plugin_; }
    const std::string& code() const { return code_; }
    const std::string& message() const { return message_; }

  private:
    std::string plugin_;
    std::string code_;
    std::string message_;
};

}  // namespace veltrakin::app::firebase
