// Reads a whole file as bytes.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace veltrakin::app {

// The file's bytes, or none when it cannot be opened or read to its end.
// The stream takes the path itself, so a wide path (Windows) reaches the
// system unchanged.
std::optional<std::string> readWholeFile(const std::filesystem::path& path);

}  // namespace veltrakin::app
