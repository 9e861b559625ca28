/*
 * Builds the "[plugin/code] message" text once in the constructor, so what() returns a pointer
 * that stays valid as long as the exception lives.
 */
#include "app/matchmaking/data/callable_exception.h"

#include <utility>

namespace veltrakin::matchmaking {

CallableException::CallableException(std::string code, std::string message)
    : code_(std::move(code)),
      message_(std::move(message)),
      text_("[" + std::string(kPlugin) + "/" + code_ + "] " + message_) {}

}  // namespace veltrakin::matchmaking
