// Reads a whole file as bytes.
#pragma once

#include <optional>
#include <string>

namespace veltrakin::app {

// The file's bytes, or none when it cannot be opened or read to its end.
std::optional<std::string> readWholeFile(const std::string& path);

}  // namespace veltrakin::app
