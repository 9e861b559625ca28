#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace veltrakin::backend {

// Writes the whole file or nothing: a temporary file beside it, flushed to
// disk, then renamed over the old one. Throws std::runtime_error on failure.
void writeFileAtomically(const std::filesystem::path& path, const std::string& content,
                         bool ownerOnly = false);
std::optional<std::string> readFile(const std::filesystem::path& path);
// The JSON object kept at `path`; nothing when there is no path or no file
// there. Throws std::runtime_error ("unreadable <what> file <path>") when
// the file holds anything else.
std::optional<nlohmann::json> readJsonObject(const std::optional<std::filesystem::path>& path,
                                             const std::string& what);

}  // namespace veltrakin::backend
