/*
 * Builds the FileSystem conveniences and path helpers on top of the port's virtual operations, so
 * every implementation shares them. replaceFile writes a sibling file, forces it to disk, renames
 * it over the target and syncs the parent folder. readFile reads in 1 MiB pieces until an empty
 * read. The path helpers split and join texts on kSeparator.
 */
#include "app/desktop_update/file_system.h"

#include <cstring>

#include "app/desktop_update/update_constants.h"

namespace veltrakin::desktop_update {

// Unlike replaceFile, there is no flushToDisk or folder sync here.
void FileSystem::writeFile(const std::string& path, std::string_view bytes) {
    auto writer = openWrite(path);
    writer->write(bytes);
    writer->close();
}

// For example, "/i/journal.json" becomes "/i/journal.json.new".
std::string replacementPath(const std::string& path) {
    return path + ".new";
}

void FileSystem::replaceFile(const std::string& path, std::string_view bytes) {
    const std::string temporary = replacementPath(path);
    try {
        auto writer = openWrite(temporary);
        writer->write(bytes);
        // The data is flushed before the rename, so the target's name never points at bytes that
        // are not yet on disk.
        writer->flushToDisk();
        writer->close();
        rename(temporary, path);
        // The rename is a change to the folder's entries; syncing the parent puts it on disk too.
        syncFolder(parentOf(path));
    } catch (...) {
        try {
            if (exists(temporary)) {
                remove(temporary);
            }
        } catch (const FileSystemError&) {
        }
        throw;
    }
}

// This default goes through read(max), so at most max bytes are copied into out.
std::size_t FileReader::readInto(char* out, std::size_t max) {
    const std::string bytes = read(max);
    std::memcpy(out, bytes.data(), bytes.size());
    return bytes.size();
}

// This default means "no second names here"; the caller then falls back to rename.
bool FileSystem::link(const std::string&, const std::string&) {
    return false;
}

std::string FileSystem::readFile(const std::string& path) {
    auto reader = openRead(path);
    std::string out;
    for (;;) {
        // 1 << 20 is 1 MiB per read; an empty piece marks the end.
        std::string chunk = reader->read(1 << 20);
        if (chunk.empty()) {
            return out;
        }
        out += chunk;
    }
}

// With '/' as separator, "/a/b/c" gives "c"; a path without a separator comes back whole.
std::string baseName(const std::string& path) {
    const auto cut = path.find_last_of(kSeparator);
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// With '/' as separator, "/a/b/c" gives "/a/b", while "/c" and "c" both give "".
std::string parentOf(const std::string& path) {
    const auto cut = path.find_last_of(kSeparator);
    return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

// With '/' as separator, "/opt/v" and "data/app.so" give "/opt/v/data/app.so"; with another
// separator each '/' in the relative part is turned into it.
std::string joinPath(const std::string& folder, const std::string& relative) {
    std::string rel = relative;
    for (char& c : rel) {
        if (c == '/') {
            c = kSeparator;
        }
    }
    return folder + kSeparator + rel;
}

}  // namespace veltrakin::desktop_update
