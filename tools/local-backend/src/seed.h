#pragma once

#include <string>

#include "backend.h"

namespace veltrakin::backend {

// Loads accounts, beacons (with their sessions) and plain documents from a
// seed file into an empty back end. Throws std::runtime_error with the reason.
void applySeed(Backend& backend, const std::string& file);

}  // namespace veltrakin::backend
