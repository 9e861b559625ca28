/*
 * Saves, loads and replays the install journal, which records the files an update replaced or
 * added and the folders it created, so a cut install can be undone. The journal goes to disk as
 * JSON through FileSystem::replaceFile. It is read back with strict shape and path checks, so a
 * malformed one counts as unreadable. rollBackInstall walks targets and folders last-first: it
 * restores set-aside files, removes added ones and syncs the touched folders. It deletes the
 * journal only when every step worked, so a failed rollback can run again at the next start.
 */
#include "app/desktop_update/install_journal.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>

#include "app/desktop_update/update_constants.h"
#include "app/desktop_update/update_installer.h"

namespace veltrakin::desktop_update {
namespace {

// A relative path the journal may name: the archive path rule holds and
// nothing is dropped by it.
bool isInsidePath(const std::string& relative) {
    // A path passes only when _safeRelative returns it unchanged; a path it would rewrite, or one
    // it rejects by throwing UpdateException, fails.
    try {
        return !relative.empty() && _safeRelative(relative) == relative;
    } catch (const UpdateException&) {
        return false;
    }
}

// A missing aside is written as JSON null, so fromJson can tell a file that was never moved from
// one with an aside name.
nlohmann::json toJson(const InstallJournal& journal) {
    nlohmann::json targets = nlohmann::json::array();
    for (const auto& t : journal.targets) {
        targets.push_back(
            {{"path", t.path}, {"aside", t.aside ? nlohmann::json(*t.aside) : nlohmann::json()}});
    }
    return {{"build", journal.build},
            {"done", journal.done},
            {"targets", targets},
            {"folders", journal.createdFolders}};
}

// Any missing key, wrong type or path failing isInsidePath rejects the whole journal with nullopt,
// which readJournal reports as unreadable.
std::optional<InstallJournal> fromJson(const nlohmann::json& j) {
    if (!j.is_object() || !j.contains("build") || !j["build"].is_number_integer() ||
        !j.contains("done") || !j["done"].is_boolean() || !j.contains("targets") ||
        !j["targets"].is_array() || !j.contains("folders") || !j["folders"].is_array()) {
        return std::nullopt;
    }
    InstallJournal out;
    out.build = j["build"].get<std::int64_t>();
    out.done = j["done"].get<bool>();
    for (const auto& t : j["targets"]) {
        if (!t.is_object() || !t.contains("path") || !t["path"].is_string() ||
            !t.contains("aside") || !(t["aside"].is_string() || t["aside"].is_null())) {
            return std::nullopt;
        }
        // Both the aside name and the target path must pass isInsidePath; either failing rejects
        // the journal.
        JournalTarget target{t["path"].get<std::string>(), std::nullopt};
        if (t["aside"].is_string()) {
            target.aside = t["aside"].get<std::string>();
            if (!isInsidePath(*target.aside)) {
                return std::nullopt;
            }
        }
        if (!isInsidePath(target.path)) {
            return std::nullopt;
        }
        out.targets.push_back(std::move(target));
    }
    for (const auto& f : j["folders"]) {
        if (!f.is_string() || !isInsidePath(f.get<std::string>())) {
            return std::nullopt;
        }
        out.createdFolders.push_back(f.get<std::string>());
    }
    return out;
}

}  // namespace

std::string journalPath(const std::string& installDir) {
    return joinPath(installDir, kJournalFile);
}

std::string newCopyName(const std::string& target) {
    return target + kNewCopySuffix;
}

// Removes the replacement file a cut journal write leaves behind. It returns true when none is
// left and false when the file system fails.
bool removeTornJournal(FileSystem& fs, const std::string& installDir) {
    const std::string torn = replacementPath(journalPath(installDir));
    try {
        if (fs.exists(torn)) {
            fs.remove(torn);
        }
        return true;
    } catch (const FileSystemError&) {
        return false;
    }
}

void writeJournal(FileSystem& fs, const std::string& installDir, const InstallJournal& journal) {
    fs.replaceFile(journalPath(installDir), toJson(journal).dump());
}

// Without a journal file the default state comes back; with one, the state starts as unreadable
// and changes only when the JSON parses and has the expected shape.
JournalState readJournal(FileSystem& fs, const std::string& installDir) {
    const std::string path = journalPath(installDir);
    if (!fs.exists(path)) {
        return {};
    }
    JournalState state;
    state.kind = JournalState::unreadable;
    // Parsing with exceptions off turns bad JSON into a discarded value, which fromJson rejects
    // because it is not an object; a FileSystemError from readFile still propagates.
    const auto parsed = nlohmann::json::parse(fs.readFile(path), nullptr, false);
    if (auto journal = fromJson(parsed)) {
        state.kind = JournalState::readable;
        state.journal = std::move(*journal);
    }
    return state;
}

// The removal is followed by a folder sync, so the deletion itself reaches the disk.
void deleteJournal(FileSystem& fs, const std::string& installDir) {
    fs.remove(journalPath(installDir));
    fs.syncFolder(installDir);
}

// Tries path plus ".1" plus kOldSuffix, then ".2" and so on, and returns the first name not in
// use.
std::string freshAsideName(FileSystem& fs, const std::string& path) {
    for (int n = 1;; ++n) {
        const std::string name = path + "." + std::to_string(n) + kOldSuffix;
        if (!fs.exists(name)) {
            return name;
        }
    }
}

namespace {

// Gives the aside its target name back.
void restoreAside(FileSystem& fs, const std::string& aside, const std::string& target) {
    try {
        fs.rename(aside, target);
    } catch (const FileSystemError&) {
        // What stands at the name cannot be replaced (a running program file
        // on Windows): it moves out of the way first.
        if (!fs.exists(target)) {
            throw;
        }
        // The current occupant is moved to an unused aside name so that the rename back can be
        // retried.
        const std::string fresh = freshAsideName(fs, target);
        fs.rename(target, fresh);
        try {
            fs.rename(aside, target);
        } catch (const FileSystemError&) {
            // Never leave the name empty: what stood there goes back.
            try {
                fs.rename(fresh, target);
            } catch (const FileSystemError&) {
                // The journal stays; the next start tries again.
            }
            throw;
        }
    }
    if (fs.exists(aside)) {
        // A second name of the file at the target: the rename changed nothing.
        fs.remove(aside);
    }
}

}  // namespace

// Returns true only when every target and folder was undone, the touched folders were synced and
// the journal is gone. Otherwise it returns false and leaves the journal.
bool rollBackInstall(FileSystem& fs, const std::string& installDir, const InstallJournal& journal) {
    bool complete = true;
    // Collects every folder whose entries the rollback changes, starting with installDir, so they
    // are all synced at the end.
    std::set<std::string> folders{installDir};
    for (auto it = journal.targets.rbegin(); it != journal.targets.rend(); ++it) {
        const std::string target = joinPath(installDir, it->path);
        folders.insert(parentOf(target));
        try {
            // A partly written new copy next to the target is removed before the old file comes
            // back.
            const std::string copy = newCopyName(target);
            if (fs.exists(copy)) {
                fs.remove(copy);
            }
            if (it->aside) {
                const std::string aside = joinPath(installDir, *it->aside);
                if (fs.exists(aside)) {
                    restoreAside(fs, aside, target);
                }
                // No aside: the target was never moved, it is the old file.
            } else if (fs.exists(target)) {
                fs.remove(target);
            }
        } catch (const FileSystemError&) {
            // One failing target does not stop the loop; every remaining target is still tried.
            complete = false;
        }
    }
    for (auto it = journal.createdFolders.rbegin(); it != journal.createdFolders.rend(); ++it) {
        const std::string folder = joinPath(installDir, *it);
        // A removed folder is not synced itself; its parent is synced instead, for example
        // "<install>/data" for a created "data/engine".
        folders.erase(folder);
        folders.insert(parentOf(folder));
        try {
            if (fs.exists(folder)) {
                fs.removeAll(folder);
            }
        } catch (const FileSystemError&) {
            complete = false;
        }
    }
    // After any failure nothing is synced and the journal stays in place for another attempt.
    if (!complete) {
        return false;
    }
    try {
        for (const std::string& folder : folders) {
            if (fs.isDirectory(folder)) {
                fs.syncFolder(folder);
            }
        }
        // The journal is deleted last, so a cut before this point leaves it for the next rollback.
        if (fs.exists(journalPath(installDir))) {
            deleteJournal(fs, installDir);
        }
    } catch (const FileSystemError&) {
        return false;
    }
    return true;
}

}  // namespace veltrakin::desktop_update
