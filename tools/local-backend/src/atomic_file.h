#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace veltrakin::backend {

// Writes the whole file or nothing: a temporary file beside it, flushed to
// disk, then renamed over the old one. Throws std::runtime_error on failure.
void writeFileAtomically(const std::filesystem::path& path, const std::string& content,
                         bool ownerOnly = false);
std::optional<std::string> readFile(const std::filesystem::path& path);

}  // namespace veltrakin::backend
