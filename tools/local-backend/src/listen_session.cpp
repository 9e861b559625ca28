/*
 * Serves one Firestore Listen call against the in-memory DocumentStore. run() subscribes to store
 * writes, starts a worker thread, then reads client requests. The two threads meet only through
 * pending_, dirty_, stop_ and fault_ under mutex_, with wake_ signalling each change. The worker
 * takes all queued requests and any store change at once, builds the responses inside one store
 * read so they reflect a single version, and writes them after the read. targets_, seenVersion_
 * and each Target's current map are touched only by the worker.
 */
#include "listen_session.h"

#include <thread>

#include "firestore_service.h"

namespace veltrakin::backend {

namespace {

fs::ListenResponse targetChange(fs::TargetChange::TargetChangeType type,
                                std::vector<int> ids = {}) {
    fs::ListenResponse r;
    auto* change = r.mutable_target_change();
    change->set_target_change_type(type);
    for (int id : ids) {
        change->add_target_ids(id);
    }
    return r;
}

fs::ListenResponse documentChange(const fs::Document& doc, int id) {
    fs::ListenResponse r;
    *r.mutable_document_change()->mutable_document() = doc;
    r.mutable_document_change()->add_target_ids(id);
    return r;
}

// A document that still exists but no longer belongs to the target goes out as a DocumentRemove;
// one gone from the store goes out as a DocumentDelete.
fs::ListenResponse documentGone(const std::string& name, const fs::Document* stillThere, int id,
                                Micros at) {
    fs::ListenResponse r;
    if (stillThere) {
        r.mutable_document_remove()->set_document(name);
        r.mutable_document_remove()->add_removed_target_ids(id);
        *r.mutable_document_remove()->mutable_read_time() = toTimestamp(at);
    } else {
        r.mutable_document_delete()->set_document(name);
        r.mutable_document_delete()->add_removed_target_ids(id);
        *r.mutable_document_delete()->mutable_read_time() = toTimestamp(at);
    }
    return r;
}

// Ends this one target with an error cause; the stream itself stays open.
fs::ListenResponse rejected(int id, grpc::StatusCode code, const std::string& message) {
    auto r = targetChange(fs::TargetChange::REMOVE, {id});
    r.mutable_target_change()->mutable_cause()->set_code(static_cast<int>(code));
    r.mutable_target_change()->mutable_cause()->set_message(message);
    return r;
}

}  // namespace

// For example, store epoch "e7" and version 1500 give "vk1.e7.1500".
std::string resumeTokenFor(const DocumentStore& store, Micros version) {
    return "vk1." + store.epoch() + "." + std::to_string(version);
}

std::optional<Micros> versionOfResumeToken(const DocumentStore& store, const std::string& token) {
    std::string prefix = "vk1." + store.epoch() + ".";
    // A token of another epoch or format fails here, so the target is sent from scratch rather
    // than trusting a version of another run.
    if (token.compare(0, prefix.size(), prefix) != 0) {
        return std::nullopt;
    }
    try {
        std::size_t used = 0;
        Micros v = std::stoll(token.substr(prefix.size()), &used);
        // The whole rest must be the number: "vk1.e7.15x" parses 15 using 2 of 3 characters and is
        // refused. A value too large for Micros throws out_of_range and is refused too.
        if (used != token.size() - prefix.size()) {
            return std::nullopt;
        }
        return v;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

grpc::Status ListenSession::run() {
    // Subscribing before the worker starts means no later write goes unnoticed. The callback only
    // flags dirty_ and wakes the worker.
    int subscription = store_.subscribe([this] {
        std::lock_guard lock(mutex_);
        dirty_ = true;
        wake_.notify_one();
    });
    std::thread worker([this] { work(); });
    fs::ListenRequest request;
    // Read returns false once the client half-closes or the call is cancelled, including by work()
    // after a fault.
    while (stream_.Read(&request)) {
        std::lock_guard lock(mutex_);
        pending_.push_back(std::move(request));
        wake_.notify_one();
    }
    // Unsubscribing first keeps the callback, which captures this, from running after the session
    // ends. The worker is joined before returning because it still writes to stream_.
    store_.unsubscribe(subscription);
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        wake_.notify_one();
    }
    worker.join();
    if (fault_) {
        return {grpc::StatusCode::INTERNAL, *fault_};
    }
    return grpc::Status::OK;
}

bool ListenSession::standing() const {
    // A caller with no ID token is not checked here; only a token that the account store reports
    // as no longer current fails.
    return !caller_.token || accounts_.standingOf(*caller_.token) == TokenStanding::current;
}

void ListenSession::work() {
    std::string fault;
    // answer() returns normally on stop or on a failed write; any exception from it becomes the
    // fault.
    try {
        answer();
        return;
    } catch (const std::exception& e) {
        fault = std::string("Internal error: ") + e.what();
    } catch (...) {
        fault = "Internal error.";
    }
    {
        std::lock_guard lock(mutex_);
        fault_ = fault;
    }
    // Every target ends with the fault (no target ids: all of them), then the
    // call ends; the reader thread is woken by the cancellation.
    auto removed = targetChange(fs::TargetChange::REMOVE);
    removed.mutable_target_change()->mutable_cause()->set_code(
        static_cast<int>(grpc::StatusCode::INTERNAL));
    removed.mutable_target_change()->mutable_cause()->set_message(fault);
    stream_.Write(removed);
    context_.TryCancel();
}

void ListenSession::answer() {
    for (;;) {
        std::deque<fs::ListenRequest> requests;
        bool dirty;
        {
            std::unique_lock lock(mutex_);
            // stop_ wins over queued work, so requests still pending at stop are dropped.
            wake_.wait(lock, [this] { return stop_ || dirty_ || !pending_.empty(); });
            if (stop_) {
                return;
            }
            requests.swap(pending_);
            dirty = dirty_;
            // dirty_ is cleared before the store is read, so a write landing during this pass sets
            // it again and causes one more pass.
            dirty_ = false;
        }
        Responses out;
        store_.read([&](const StoreView& view) {
            // On the first pass there is no target yet, so nothing before this version can concern
            // one.
            if (!seenVersion_) {
                seenVersion_ = view.version();  // no target yet: nothing to look back at
            }
            bool added = false;
            // Refresh runs before the new requests, so a target added in this batch, already
            // evaluated at this view, is not compared again.
            if (dirty) {
                refresh(view, out);
            }
            for (const auto& request : requests) {
                if (request.has_add_target()) {
                    addTarget(request.add_target(), view, out);
                    added = true;
                } else if (request.has_remove_target()) {
                    removeTarget(request.remove_target(), out);
                }
            }
            // This global point (NO_CHANGE with no ids) closes a batch that added a target or
            // followed a write. A batch of removals alone gets none.
            if (!out.empty() && (added || dirty)) {
                auto point = targetChange(fs::TargetChange::NO_CHANGE);
                *point.mutable_target_change()->mutable_read_time() = toTimestamp(view.version());
                point.mutable_target_change()->set_resume_token(
                    resumeTokenFor(store_, view.version()));
                out.push_back(std::move(point));
            }
        });
        for (const auto& response : out) {
            // A failed write means the stream is closed; returning lets run() finish on its own.
            if (!stream_.Write(response)) {
                return;
            }
        }
    }
}

bool ListenSession::inTarget(const Target& target, const std::string& path,
                             const fs::Document& doc) const {
    // A query target re-evaluates its filter on the document's content; a document target checks
    // only the path.
    return target.isQuery ? matches(target.query, path, doc) : target.documents.count(path) > 0;
}

std::map<std::string, const fs::Document*> ListenSession::resultOf(const Target& target,
                                                                   const StoreView& view) const {
    std::map<std::string, const fs::Document*> out;
    if (target.isQuery) {
        for (const auto& [path, doc] : runQuery(target.query, view.docs())) {
            out[path] = doc;
        }
    } else {
        // Paths that do not exist are left out, so a missing document is simply absent from the
        // result.
        for (const auto& path : target.documents) {
            if (auto it = view.docs().find(path); it != view.docs().end()) {
                out[path] = &it->second;
            }
        }
    }
    return out;
}

void ListenSession::addTarget(const fs::Target& spec, const StoreView& view, Responses& out) {
    int id = spec.target_id();
    // A duplicate id is refused without touching the target already listening under it.
    if (targets_.count(id)) {
        out.push_back(rejected(id, grpc::StatusCode::INVALID_ARGUMENT,
                               "Target id " + std::to_string(id) + " is already in use."));
        return;
    }
    if (!standing()) {
        out.push_back(rejected(id, grpc::StatusCode::PERMISSION_DENIED,
                               "Missing or insufficient permissions."));
        return;
    }
    Target target;
    try {
        // Any std::invalid_argument thrown while building the target becomes an INVALID_ARGUMENT
        // removal of this target only. Other exceptions reach work() and end the stream.
        if (spec.has_read_time() && !validTimestamp(spec.read_time())) {
            throw std::invalid_argument("A time stamp is out of range.");
        }
        if (spec.has_query()) {
            target.query.parentPath = parentPathOf(store_, spec.query().parent());
            target.query.query = spec.query().structured_query();
            checkQuerySupported(target.query.query);
            if (!mayQuery(caller_, target.query)) {
                out.push_back(rejected(id, grpc::StatusCode::PERMISSION_DENIED,
                                       "Missing or insufficient permissions."));
                return;
            }
        } else if (spec.has_documents()) {
            target.isQuery = false;
            for (const auto& name : spec.documents().documents()) {
                auto path = store_.relativeName(name);
                if (!path) {
                    throw std::invalid_argument("Invalid document name: " + name);
                }
                auto it = view.docs().find(*path);
                // A missing document is checked with nullptr, so the rules decide whether the
                // caller may wait for it to appear.
                if (!mayReadDocument(caller_, *path,
                                     it == view.docs().end() ? nullptr : &it->second)) {
                    out.push_back(rejected(id, grpc::StatusCode::PERMISSION_DENIED,
                                           "Missing or insufficient permissions."));
                    return;
                }
                target.documents.insert(*path);
            }
        } else {
            throw std::invalid_argument("A target needs a query or documents.");
        }
    } catch (const std::invalid_argument& e) {
        out.push_back(rejected(id, grpc::StatusCode::INVALID_ARGUMENT, e.what()));
        return;
    }

    out.push_back(targetChange(fs::TargetChange::ADD, {id}));
    auto result = resultOf(target, view);

    // A resume point of this run: only what changed since. Anything else
    // (another run, a forgotten version, a limited query): start over.
    std::optional<Micros> since;
    // A resume token wins over a read time when both are given.
    if (!spec.resume_token().empty()) {
        since = versionOfResumeToken(store_, spec.resume_token());
    } else if (spec.has_read_time()) {
        since = toMicros(spec.read_time());
    }
    std::optional<std::map<std::string, std::optional<fs::Document>>> changed;
    // A limited query is never resumed: a write elsewhere can move its window, so the changed
    // paths cannot tell what left it. changedSince gives nothing for a forgotten version.
    if (since && !(target.isQuery && hasLimit(target.query.query))) {
        changed = view.changedSince(*since);
    }
    if (changed) {
        // For each path changed since the resume point, the document is sent if it is in the
        // result now, or reported gone if its earlier version belonged to the target; otherwise it
        // is skipped. For example, a document that matched before and has since been deleted
        // yields a DocumentDelete.
        for (const auto& [path, before] : *changed) {
            auto now = result.find(path);
            bool wasIn = before && inTarget(target, path, *before);
            if (now != result.end()) {
                out.push_back(documentChange(*now->second, id));
            } else if (wasIn) {
                auto it = view.docs().find(path);
                out.push_back(documentGone(store_.fullName(path),
                                           it == view.docs().end() ? nullptr : &it->second, id,
                                           view.version()));
            }
        }
    } else {
        // RESET is sent only when the client asked to resume, so it drops what it held before the
        // full set arrives.
        if (!spec.resume_token().empty() || spec.has_read_time()) {
            out.push_back(targetChange(fs::TargetChange::RESET, {id}));
        }
        for (const auto& [path, doc] : result) {
            out.push_back(documentChange(*doc, id));
        }
    }
    // Every result document is recorded, including unchanged ones that were not resent, so refresh
    // can tell later changes and departures.
    for (const auto& [path, doc] : result) {
        target.current[path] = toMicros(doc->update_time());
    }
    auto current = targetChange(fs::TargetChange::CURRENT, {id});
    current.mutable_target_change()->set_resume_token(resumeTokenFor(store_, view.version()));
    *current.mutable_target_change()->mutable_read_time() = toTimestamp(view.version());
    out.push_back(std::move(current));
    // A once target gets one snapshot and CURRENT, then is removed and never kept.
    if (spec.once()) {
        out.push_back(targetChange(fs::TargetChange::REMOVE, {id}));
        return;
    }
    targets_.emplace(id, std::move(target));
}

void ListenSession::removeTarget(int id, Responses& out) {
    if (targets_.erase(id)) {
        out.push_back(targetChange(fs::TargetChange::REMOVE, {id}));
    }
}

void ListenSession::refresh(const StoreView& view, Responses& out) {
    // A token that no longer stands reads nothing more: every target goes.
    if (!targets_.empty() && !standing()) {
        for (const auto& [id, target] : targets_) {
            out.push_back(rejected(id, grpc::StatusCode::PERMISSION_DENIED,
                                   "Missing or insufficient permissions."));
        }
        targets_.clear();
        return;
    }
    // Only what was written since the last refresh can enter, change or leave
    // a target. A target with a limit or an offset (a write elsewhere moves
    // its window), or a refresh after a version the store no longer
    // remembers, is evaluated whole.
    std::optional<std::set<std::string>> written;
    // When the store no longer remembers seenVersion_, pathsChangedSince gives nothing and every
    // target is evaluated whole.
    if (seenVersion_) {
        written = view.pathsChangedSince(*seenVersion_);
    }
    // This moves forward before the targets are looked at, so the next refresh starts from this
    // view.
    seenVersion_ = view.version();
    for (auto entry = targets_.begin(); entry != targets_.end();) {
        auto& [id, target] = *entry;
        std::map<std::string, const fs::Document*> result;  // in the target now, of those looked at
        std::vector<std::string> left;                      // sent before, no longer in it
        if (written && !(target.isQuery && hasLimit(target.query.query))) {
            for (const auto& path : *written) {
                auto it = view.docs().find(path);
                // A written path that exists and matches is a candidate. One sent before that is
                // now missing or no longer matches has left. Any other written path does not
                // concern this target.
                if (it != view.docs().end() && inTarget(target, path, it->second)) {
                    result.emplace(path, &it->second);
                } else if (target.current.count(path)) {
                    left.push_back(path);
                }
            }
        } else {
            result = resultOf(target, view);
            for (const auto& [path, updated] : target.current) {
                if (!result.count(path)) {
                    left.push_back(path);
                }
            }
        }
        // The rules are asked again for every document about to be sent: a
        // caller who lost the right to read it loses the whole target.
        Responses changes;
        std::map<std::string, Micros> sentNow;
        bool denied = false;
        for (const auto& [path, doc] : result) {
            Micros updated = toMicros(doc->update_time());
            auto sent = target.current.find(path);
            // This skips what the client already has at this update time. Example: a document sent
            // at update time 5 and rewritten at 7 is sent again, and current becomes 7 only after
            // the whole target passes the rules.
            if (sent != target.current.end() && sent->second == updated) {
                continue;
            }
            // Changes are buffered so that one denial sends none of them; the target is then
            // removed with its current map.
            if (!mayReadDocument(caller_, path, doc)) {
                denied = true;
                break;
            }
            changes.push_back(documentChange(*doc, id));
            sentNow[path] = updated;
        }
        if (denied) {
            out.push_back(rejected(id, grpc::StatusCode::PERMISSION_DENIED,
                                   "Missing or insufficient permissions."));
            entry = targets_.erase(entry);
            continue;
        }
        for (auto& change : changes) {
            out.push_back(std::move(change));
        }
        for (const auto& [path, updated] : sentNow) {
            target.current[path] = updated;
        }
        // Departures go out after the changes and also drop the path from current, so a later
        // match is sent in full again.
        for (const auto& path : left) {
            auto doc = view.docs().find(path);
            out.push_back(documentGone(store_.fullName(path),
                                       doc == view.docs().end() ? nullptr : &doc->second, id,
                                       view.version()));
            target.current.erase(path);
        }
        ++entry;
    }
}

}  // namespace veltrakin::backend
