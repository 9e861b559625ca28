// The record of a refused build, kept in the install folder across starts.
// An install leaves its done journal until the next start has compared the
// build it named with the build that runs. A lower running build means an
// archive whose marker named a build its program does not report (a release
// built wrongly): fetched and installed again at every start, it would loop
// for ever. That start refuses the build and writes this record; no start
// fetches the build again until the announcement names another one.
#pragma once

#include <cstdint>
#include <string>

#include "app/desktop_update/file_system.h"

namespace veltrakin::desktop_update {

std::string refusedBuildPath(const std::string& installDir);

struct RefusedBuild {
    enum Kind { absent, readable, unreadable } kind = absent;
    std::int64_t build = 0;
};

// A record longer than any this program writes, or other than a build
// number, is unreadable.
RefusedBuild readRefusedBuild(FileSystem& fs, const std::string& installDir);

// Written in place at once, as the journal is.
void writeRefusedBuild(FileSystem& fs, const std::string& installDir, std::int64_t build);

// Deletes the record and what a cut write of it left; absent is fine.
void deleteRefusedBuild(FileSystem& fs, const std::string& installDir);

}  // namespace veltrakin::desktop_update
