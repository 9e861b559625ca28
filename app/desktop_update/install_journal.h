// The install journal: written into the install folder before an install's
// first change and flushed to disk, and marked done once every new file is
// in place and on disk. An unfinished journal means a cut install (the exit
// limit, a crash, a kill): the next start rolls it back before anything
// else. A done one stays for the next start: a build at or above the one it
// names deletes it; a lower one caught a build that reports a lower number
// than its marker named, and refuses it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/desktop_update/file_system.h"

namespace veltrakin::desktop_update {

struct JournalTarget {
    std::string path;                  // relative to the install folder, "/" separated
    std::optional<std::string> aside;  // the aside name (relative) it is moved to, if any
    bool operator==(const JournalTarget&) const = default;
};

struct InstallJournal {
    std::int64_t build = 0;
    bool done = false;
    std::vector<JournalTarget> targets;
    std::vector<std::string> createdFolders;  // relative, parents before children
    bool operator==(const InstallJournal&) const = default;
};

std::string journalPath(const std::string& installDir);

// Each new file is written complete, with its mode and flushed, under this
// name beside its target, then renamed onto the target.
inline constexpr const char* kNewCopySuffix = ".veltrakin-new";
std::string newCopyName(const std::string& target);

// Writes the journal beside its final name, flushes it and moves it into
// place, then flushes the folder: a cut write never leaves a torn journal.
void writeJournal(FileSystem& fs, const std::string& installDir, const InstallJournal& journal);

// What the journal file holds.
struct JournalState {
    enum Kind { absent, readable, unreadable } kind = absent;
    InstallJournal journal;
};
// A journal whose text is not ours, or names a path that would leave the
// install folder, is unreadable.
JournalState readJournal(FileSystem& fs, const std::string& installDir);

void deleteJournal(FileSystem& fs, const std::string& installDir);

// A journal write cut before it was moved into place leaves its new text
// beside the journal; the journal itself is still the one before. Deletes
// that leftover; false when it cannot be deleted.
bool removeTornJournal(FileSystem& fs, const std::string& installDir);

// Undoes an install as far as the file system allows: every new copy not yet
// renamed into place is deleted; every aside present gets its name back by a
// rename over what stands at the name (where that cannot be replaced, as a
// running program file on Windows, it is moved to a fresh aside name first),
// and an aside that is a second name of the file at the target is dropped;
// targets without an aside and the created folders are removed. When every
// step worked the journal is deleted and the result is true; otherwise the
// journal stays for the next start.
bool rollBackInstall(FileSystem& fs, const std::string& installDir, const InstallJournal& journal);

// The first of "<path>.N.veltrakin-old" (N = 1, 2, ...) under which nothing
// exists. Deletes nothing.
std::string freshAsideName(FileSystem& fs, const std::string& path);

}  // namespace veltrakin::desktop_update
