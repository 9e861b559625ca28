// The per-user folder that holds the diagnostic log and the update staging
// folder, and the paths under it. Never the shared temporary folder: another
// local user could plant files there that the updater would later trust.
#pragma once

#include <optional>
#include <string>

#include "app/config/environment.h"

namespace veltrakin::app {

#if defined(_WIN32)
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

// "LOCALAPPDATA" when set, not empty and absolute; on Linux otherwise
// "XDG_DATA_HOME" when absolute, else "~/.local/share". None when no rule
// gives a folder (no home folder is known).
std::optional<std::string> resolveBaseFolder(const Environment& environment);

// The base folder followed by the separated parts, with the platform's separator.
std::string joinUnder(const std::string& base, std::initializer_list<const char*> parts);

// base + "/Veltrakin/logs/veltrakin.log"
std::string logFileUnder(const std::string& base);
// base + "/Veltrakin/updates"
std::string stagingFolderUnder(const std::string& base);

}  // namespace veltrakin::app
