// The per-user folder that holds the diagnostic log and the update staging
// folder, and the paths under it. Never a folder other users share: another
// local user could plant files there that the updater would later trust. On
// Windows the system temporary folder is the user's own
// ("%LOCALAPPDATA%\Temp" unless changed), so it serves when "LOCALAPPDATA"
// is not set; on Linux it is the shared "/tmp", and the XDG folders serve.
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

enum class FolderRules { windows, xdg };
#if defined(_WIN32)
inline constexpr FolderRules kFolderRules = FolderRules::windows;
#else
inline constexpr FolderRules kFolderRules = FolderRules::xdg;
#endif

// Whether the path is absolute by the platform's rules (Windows: "C:\" or
// "C:/", or "\\server\share"; Linux: a leading "/").
bool isAbsoluteOn(FolderRules rules, const std::string& path);

// "LOCALAPPDATA" when set, not empty and absolute; otherwise on Windows the
// system temporary folder, on Linux "XDG_DATA_HOME" when absolute, else
// "~/.local/share". None when no rule gives a folder.
std::optional<std::string> resolveBaseFolder(const Environment& environment,
                                             FolderRules rules = kFolderRules);

// The base folder followed by the separated parts, with the platform's separator.
std::string joinUnder(const std::string& base, std::initializer_list<const char*> parts);

// base + "/Veltrakin/logs/veltrakin.log"
std::string logFileUnder(const std::string& base);
// base + "/Veltrakin/updates"
std::string stagingFolderUnder(const std::string& base);

}  // namespace veltrakin::app
