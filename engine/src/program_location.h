// Where the running program lives; the project's relative paths resolve
// against its folder.
#pragma once

#include <string>

namespace veltrakin::engine {

// The running program's resolved full path; empty when it cannot be read.
std::string runningProgramPath();
// The folder holding the running program; empty when unknown.
std::string runningProgramFolder();
// An absolute path as it is; a relative one joined to `folder`.
std::string resolveAgainst(const std::string& folder, const std::string& path);

}  // namespace veltrakin::engine
