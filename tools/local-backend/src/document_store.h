#pragma once

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <shared_mutex>
#include <string>

#include "clock.h"
#include "values.h"

namespace veltrakin::backend {

using Docs = std::map<std::string, fs::Document>;  // by path relative to the database root

struct StoredChange {
    Micros version;
    std::string path;
    std::optional<fs::Document> before;
};

// What a read sees: every document at one version, and what changed after an
// earlier version when the back end still remembers it.
class StoreView {
  public:
    StoreView(const Docs& docs, Micros version, const std::deque<StoredChange>& log,
              Micros logStart)
        : docs_(docs), version_(version), log_(log), logStart_(logStart) {}
    const Docs& docs() const { return docs_; }
    Micros version() const { return version_; }
    // Path → its state at `since` (none: it did not exist), for each document
    // written after `since`; nothing when that version is no longer known.
    std::optional<std::map<std::string, std::optional<fs::Document>>> changedSince(
        Micros since) const;
    // The paths written after `since`, under the same condition.
    std::optional<std::set<std::string>> pathsChangedSince(Micros since) const;

  private:
    // The first change after `since` (the log is in version order).
    std::deque<StoredChange>::const_iterator firstAfter(Micros since) const;

    const Docs& docs_;
    Micros version_;
    const std::deque<StoredChange>& log_;
    Micros logStart_;
};

class DocumentStore {
  public:
    DocumentStore(Clock& clock, std::string projectId, std::optional<std::filesystem::path> file);

    const std::string& projectId() const { return projectId_; }
    const std::string& database() const { return database_; }  // projects/p/databases/(default)
    const std::string& root() const { return root_; }          // …/documents
    std::string fullName(const std::string& path) const { return root_ + "/" + path; }
    // The path below the root, or nothing when the name is not in this database.
    std::optional<std::string> relativeName(const std::string& name) const;
    // Changes with every start: a resume token of another run is unknown.
    const std::string& epoch() const { return epoch_; }

    class Txn {
      public:
        Micros time() const { return time_; }
        const fs::Document* get(const std::string& path) const;
        // Documents directly in the collection at `collectionPath`.
        std::vector<const fs::Document*> collection(const std::string& collectionPath) const;
        void put(const std::string& path, const Fields& fields);
        void remove(const std::string& path);
        bool empty() const { return writes_.empty(); }

      private:
        friend class DocumentStore;
        Txn(const DocumentStore& store, Micros time) : store_(store), time_(time) {}
        const DocumentStore& store_;
        Micros time_;
        std::map<std::string, std::optional<fs::Document>> writes_;
    };

    // Runs `f` alone against the store; its writes land together at one commit
    // time, or not at all when it throws.
    template <typename F>
    auto transact(F&& f) -> decltype(f(std::declval<Txn&>())) {
        std::unique_lock lock(mutex_);
        Txn txn(*this, nextCommitTime());
        if constexpr (std::is_void_v<decltype(f(txn))>) {
            f(txn);
            bool changed = apply(txn);
            lock.unlock();
            if (changed) {
                notify();
            }
        } else {
            auto result = f(txn);
            bool changed = apply(txn);
            lock.unlock();
            if (changed) {
                notify();
            }
            return result;
        }
    }

    // Calls `f` with each document directly in the collection, `batch` at a
    // time under the shared lock: a transaction gets in between two batches.
    // What one batch sees is one state of the store; `get` finds any other
    // document in it. `f` returns false to stop.
    using Get = std::function<const fs::Document*(const std::string& path)>;
    void scan(const std::string& collectionPath, std::size_t batch,
              const std::function<bool(const fs::Document&, const Get& get)>& f) const;

    void read(const std::function<void(const StoreView&)>& f) const;

    int subscribe(std::function<void()> onChange);
    void unsubscribe(int id);

    bool loadedFromDisk() const { return loaded_; }

  private:
    Micros nextCommitTime() const;
    bool apply(Txn& txn);
    void save() const;
    void load();
    void notify();

    Clock& clock_;
    std::string projectId_;
    std::string database_;
    std::string root_;
    std::string epoch_;
    std::optional<std::filesystem::path> file_;
    bool loaded_ = false;

    mutable std::shared_mutex mutex_;  // shared for reads, alone for a transaction
    Docs docs_;
    Micros version_ = 0;
    std::deque<StoredChange> log_;
    Micros logStart_ = 0;

    std::mutex subscribersMutex_;
    std::map<int, std::function<void()>> subscribers_;
    int nextSubscriber_ = 1;
};

}  // namespace veltrakin::backend
