/*
 * An in-memory document database keeps documents in a map by relative path. Each committed
 * transaction applies all its writes at one version, logs each document's prior state and, when a
 * file is given, saves the whole map. Transactions hold mutex_ exclusively and notify subscribers
 * only after unlocking; read and scan hold it shared. StoreView pairs a snapshot with the change
 * log, so a listener can work out what changed after a version it saw, as long as that version
 * lies inside the kept log.
 */
#include "document_store.h"

#include <google/protobuf/util/json_util.h>

#include <algorithm>
#include <stdexcept>

#include "atomic_file.h"
#include "crypto.h"

namespace veltrakin::backend {

namespace {
// The most changes the log keeps. Past this, the oldest are dropped and logStart_ moves up, so
// older versions get nothing from changedSince.
constexpr std::size_t kLogLimit = 50'000;

std::string parentOf(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash);
}
}  // namespace

// Binary search is valid because apply appends in non-decreasing version order; upper_bound skips
// changes made exactly at `since`.
std::deque<StoredChange>::const_iterator StoreView::firstAfter(Micros since) const {
    return std::upper_bound(
        log_.begin(), log_.end(), since,
        [](Micros v, const StoredChange& change) { return v < change.version; });
}

std::optional<std::map<std::string, std::optional<fs::Document>>> StoreView::changedSince(
    Micros since) const {
    // A version before the kept log or after the current one cannot be answered, and the empty
    // optional reports that.
    if (since < logStart_ || since > version_) {
        return std::nullopt;
    }
    std::map<std::string, std::optional<fs::Document>> out;
    for (auto change = firstAfter(since); change != log_.end(); ++change) {
        // Example: a document written at versions 5 and 7, asked with since 4, keeps the copy
        // logged at 5, and the entry from 7 is ignored.
        out.try_emplace(change->path, change->before);  // the first is the state at `since`
    }
    return out;
}

std::optional<std::set<std::string>> StoreView::pathsChangedSince(Micros since) const {
    if (since < logStart_ || since > version_) {
        return std::nullopt;
    }
    std::set<std::string> out;
    for (auto change = firstAfter(since); change != log_.end(); ++change) {
        out.insert(change->path);
    }
    return out;
}

DocumentStore::DocumentStore(Clock& clock, std::string projectId,
                             std::optional<std::filesystem::path> file)
    : clock_(clock),
      projectId_(std::move(projectId)),
      database_("projects/" + projectId_ + "/databases/(default)"),
      root_(database_ + "/documents"),
      epoch_(randomId(12)),
      file_(std::move(file)) {
    // The file is loaded first; the version is then raised to at least the clock, so new commits
    // land after saved ones. The log starts empty at that version, so no earlier version can be
    // resumed.
    load();
    version_ = std::max(version_, clock_.now());
    logStart_ = version_;
}

// Needs the root, a slash and at least one more character; the root alone and names in other
// databases give nothing.
std::optional<std::string> DocumentStore::relativeName(const std::string& name) const {
    if (name.size() > root_.size() + 1 && name.compare(0, root_.size(), root_) == 0 &&
        name[root_.size()] == '/') {
        return name.substr(root_.size() + 1);
    }
    return std::nullopt;
}

// A write made earlier in this transaction shadows the store, and a pending removal reads as
// missing.
const fs::Document* DocumentStore::Txn::get(const std::string& path) const {
    if (auto it = writes_.find(path); it != writes_.end()) {
        return it->second ? &*it->second : nullptr;
    }
    auto it = store_.docs_.find(path);
    return it == store_.docs_.end() ? nullptr : &it->second;
}

// Stored direct children come first in path order, skipping any path this transaction wrote; then
// come its pending, non-removed writes in the collection, so each path appears once.
std::vector<const fs::Document*> DocumentStore::Txn::collection(
    const std::string& collectionPath) const {
    std::vector<const fs::Document*> out;
    std::string prefix = collectionPath + "/";
    for (auto it = store_.docs_.lower_bound(prefix);
         it != store_.docs_.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it) {
        bool direct = it->first.find('/', prefix.size()) == std::string::npos;
        if (direct && !writes_.count(it->first)) {
            out.push_back(&it->second);
        }
    }
    for (const auto& [path, doc] : writes_) {
        if (doc && parentOf(path) == collectionPath) {
            out.push_back(&*doc);
        }
    }
    return out;
}

// Only the name and fields are set here; apply stamps the create and update times.
void DocumentStore::Txn::put(const std::string& path, const Fields& fields) {
    fs::Document doc;
    doc.set_name(store_.fullName(path));
    *doc.mutable_fields() = fields;
    writes_[path] = std::move(doc);
}

void DocumentStore::Txn::remove(const std::string& path) {
    writes_[path] = std::nullopt;
}

// Each commit gets a strictly larger version, even when the clock stands still or goes back.
Micros DocumentStore::nextCommitTime() const {
    return std::max(clock_.now(), version_ + 1);
}

// Returns false for an empty transaction, so transact does not notify. Removing a missing document
// is not logged. An overwrite keeps the document's original create_time.
bool DocumentStore::apply(Txn& txn) {
    if (txn.writes_.empty()) {
        return false;
    }
    Micros at = txn.time_;
    for (auto& [path, after] : txn.writes_) {
        auto it = docs_.find(path);
        std::optional<fs::Document> before;
        if (it != docs_.end()) {
            before = it->second;
        }
        if (!before && !after) {
            continue;
        }
        log_.push_back({at, path, before});
        if (after) {
            *after->mutable_create_time() = before ? before->create_time() : toTimestamp(at);
            *after->mutable_update_time() = toTimestamp(at);
            docs_[path] = std::move(*after);
        } else {
            docs_.erase(path);
        }
    }
    version_ = at;
    // logStart_ takes the dropped change's version; changes after it are still all in the log, so
    // a resume from that exact version still works.
    while (log_.size() > kLogLimit) {
        logStart_ = log_.front().version;
        log_.pop_front();
    }
    // The whole file is rewritten on every commit while the exclusive lock is still held.
    save();
    return true;
}

void DocumentStore::read(const std::function<void(const StoreView&)>& f) const {
    std::shared_lock lock(mutex_);  // listeners read side by side
    StoreView view(docs_, version_, log_, logStart_);
    f(view);
}

// Each batch resumes strictly after the last path handled, so no document is passed twice.
// Documents added or removed between batches are seen or missed by their position relative to that
// path.
void DocumentStore::scan(const std::string& collectionPath, std::size_t batch,
                         const std::function<bool(const fs::Document&, const Get& get)>& f) const {
    const std::string prefix = collectionPath + "/";
    std::string last;  // the last path of the previous batch
    Get get = [this](const std::string& path) -> const fs::Document* {
        auto it = docs_.find(path);
        return it == docs_.end() ? nullptr : &it->second;
    };
    for (;;) {
        std::shared_lock lock(mutex_);
        auto it = last.empty() ? docs_.lower_bound(prefix) : docs_.upper_bound(last);
        // n counts only direct children, so sub-collection entries do not use up a batch.
        for (std::size_t n = 0; n < batch; ++it) {
            if (it == docs_.end() || it->first.compare(0, prefix.size(), prefix) != 0) {
                return;
            }
            if (it->first.find('/', prefix.size()) != std::string::npos) {
                continue;  // in a sub-collection
            }
            if (!f(it->second, get)) {
                return;
            }
            last = it->first;
            ++n;
        }
    }
}

int DocumentStore::subscribe(std::function<void()> onChange) {
    std::lock_guard lock(subscribersMutex_);
    int id = nextSubscriber_++;
    subscribers_[id] = std::move(onChange);
    return id;
}

void DocumentStore::unsubscribe(int id) {
    std::lock_guard lock(subscribersMutex_);
    subscribers_.erase(id);
}

// Callbacks run while subscribersMutex_ is held, so a callback must not subscribe or unsubscribe;
// transact calls this only after releasing the store lock.
void DocumentStore::notify() {
    std::lock_guard lock(subscribersMutex_);
    for (auto& [id, f] : subscribers_) {
        f();
    }
}

// Each document is written as protobuf JSON with its full name, which load maps back through
// relativeName.
void DocumentStore::save() const {
    if (!file_) {
        return;
    }
    std::string out = "{\"version\":" + std::to_string(version_) + ",\"documents\":[";
    bool first = true;
    for (const auto& [path, doc] : docs_) {
        std::string json;
        google::protobuf::util::MessageToJsonString(doc, &json);
        out += (first ? "" : ",\n") + json;
        first = false;
    }
    out += "]}\n";
    writeFileAtomically(*file_, out);
}

// When readJsonObject gives nothing, the store starts empty. A bad document list, an unreadable
// document or one from another project throws, rather than loading only part.
void DocumentStore::load() {
    auto json = readJsonObject(file_, "document");
    if (!json) {
        return;
    }
    if (!(*json)["documents"].is_array()) {
        throw std::runtime_error("unreadable document file " + file_->string());
    }
    for (const auto& item : (*json)["documents"]) {
        fs::Document doc;
        if (!google::protobuf::util::JsonStringToMessage(item.dump(), &doc).ok()) {
            throw std::runtime_error("unreadable document in " + file_->string());
        }
        auto path = relativeName(doc.name());
        if (!path) {
            throw std::runtime_error("document of another project in " + file_->string());
        }
        docs_[*path] = std::move(doc);
    }
    // A file without "version" starts at 0; the constructor then raises it to the clock.
    version_ = json->value("version", std::int64_t{0});
    loaded_ = true;
}

}  // namespace veltrakin::backend
