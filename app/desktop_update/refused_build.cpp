/*
 * Keeps the refused-build record as a bare decimal number in one file in the install folder.
 * Reading takes one byte past the longest valid record, so an overlong file fails the size check
 * instead of being cut short. Deleting clears both the record and a cut write's leftover at
 * replacementPath, and flushes the folder only when something was removed.
 */
#include "app/desktop_update/refused_build.h"

#include <algorithm>

#include "app/desktop_update/update_constants.h"

namespace veltrakin::desktop_update {
namespace {

// A build number in decimal: at most 18 digits.
constexpr std::size_t kMaxRecordBytes = 18;

// A leading zero is rejected, so "0" or "007" is unreadable; 18 digits stay below the int64
// maximum, so stoll never overflows.
bool isBuildNumber(const std::string& text) {
    return !text.empty() && text.size() <= kMaxRecordBytes && text.front() != '0' &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::string refusedBuildPath(const std::string& installDir) {
    return joinPath(installDir, kRefusedBuildFile);
}

RefusedBuild readRefusedBuild(FileSystem& fs, const std::string& installDir) {
    const std::string path = refusedBuildPath(installDir);
    if (!fs.exists(path)) {
        return {};
    }
    // A 19-digit file reads as 19 bytes and fails isBuildNumber.
    const std::string text = fs.openRead(path)->read(kMaxRecordBytes + 1);
    if (!isBuildNumber(text)) {
        return {RefusedBuild::unreadable, 0};
    }
    return {RefusedBuild::readable, std::stoll(text)};
}

void writeRefusedBuild(FileSystem& fs, const std::string& installDir, std::int64_t build) {
    fs.replaceFile(refusedBuildPath(installDir), std::to_string(build));
}

void deleteRefusedBuild(FileSystem& fs, const std::string& installDir) {
    const std::string path = refusedBuildPath(installDir);
    bool removed = false;
    for (const std::string& name : {path, replacementPath(path)}) {
        if (fs.exists(name)) {
            fs.remove(name);
            removed = true;
        }
    }
    if (removed) {
        fs.syncFolder(installDir);
    }
}

}  // namespace veltrakin::desktop_update
