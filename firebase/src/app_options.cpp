/*
 * Reads an emulator's host from the environment, treating an unset variable and an empty one alike
 * as none.
 */
#include "veltrakin/firebase/app_options.h"

#include <cstdlib>

namespace veltrakin::firebase {

std::optional<std::string> emulatorHost(const char* variable) {
    const char* value = std::getenv(variable);
    if (value == nullptr || *value == '\0') {
        return std::nullopt;
    }
    return std::string(value);
}

}  // namespace veltrakin::firebase
