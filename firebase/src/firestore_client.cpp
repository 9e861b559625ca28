/*
 * Talks to the Firestore service over gRPC: a single Listen stream carries every query listener as
 * a numbered target, and each write goes as its own Commit call. Impl is used on the scheduler
 * loop; gRPC callbacks post their results back to the loop and reach Impl only through weak
 * pointers, while a stream generation number makes the loop ignore responses from a stream that
 * has since been replaced. Each target gathers its documents from the responses, and snapshots go
 * out only at a read time the service gives for all targets, and only for targets marked current
 * whose documents changed or that have none sent yet. An ended stream is retried with growing
 * delays, an auth change reopens it at once, and a write refused for its token is retried once
 * with a forced refresh.
 */
#include "veltrakin/firebase/firestore_client.h"

#include <grpcpp/grpcpp.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "firestore_values.h"
#include "grpc_calls.h"
#include "veltrakin/firebase/auth_client.h"
#include "veltrakin/firebase/error.h"

namespace veltrakin::firebase {

namespace fv1 = google::firestore::v1;

namespace {

// Failures that retrying cannot mend: the listener hears of them once.
bool isPermanent(grpc::StatusCode code) {
    switch (code) {
        case grpc::StatusCode::PERMISSION_DENIED:
        case grpc::StatusCode::INVALID_ARGUMENT:
        case grpc::StatusCode::NOT_FOUND:
        case grpc::StatusCode::ALREADY_EXISTS:
        case grpc::StatusCode::FAILED_PRECONDITION:
        case grpc::StatusCode::OUT_OF_RANGE:
        case grpc::StatusCode::UNIMPLEMENTED:
        case grpc::StatusCode::DATA_LOSS:
            return true;
        default:
            return false;
    }
}

// An empty message is replaced by canonicalCode of the code, so the error always carries some
// text.
FirestoreError errorOf(int code, const std::string& message) {
    return FirestoreError(canonicalCode(code), message.empty() ? canonicalCode(code) : message);
}

// Any op other than equal becomes array-contains.
fv1::StructuredQuery::FieldFilter fieldFilterOf(const FieldFilter& filter) {
    fv1::StructuredQuery::FieldFilter out;
    out.mutable_field()->set_field_path(filter.field);
    out.set_op(filter.op == FieldFilter::Op::equal
                   ? fv1::StructuredQuery::FieldFilter::EQUAL
                   : fv1::StructuredQuery::FieldFilter::ARRAY_CONTAINS);
    *out.mutable_value() = toProto(filter.value);
    return out;
}

}  // namespace

class FirestoreClient::Impl : public std::enable_shared_from_this<Impl> {
  public:
    // database_ is built from projectId_, which works because projectId_ is declared, and so
    // initialized, first.
    Impl(std::string projectId, FirestoreSettings settings, std::shared_ptr<TokenProvider> auth,
         engine::Scheduler& loop)
        : projectId_(std::move(projectId)),
          database_(databaseName(projectId_)),
          settings_(std::move(settings)),
          auth_(std::move(auth)),
          loop_(loop),
          tracker_(std::make_shared<CallTracker>()) {}

    // The channel is made, and the queue taken, for the first call: a
    // client that is never used (signed out, say) costs no connection and
    // no thread.
    fv1::Firestore::Stub& connect() {
        if (stub_ != nullptr) {
            return *stub_;
        }
        grpc::ChannelArguments args;
        // Reconnect waits start at 250 ms and grow to at most 5 s.
        args.SetInt(GRPC_ARG_INITIAL_RECONNECT_BACKOFF_MS, 250);
        args.SetInt(GRPC_ARG_MIN_RECONNECT_BACKOFF_MS, 250);
        args.SetInt(GRPC_ARG_MAX_RECONNECT_BACKOFF_MS, 5000);
        // A connection of the client's own, not one shared with another
        // client of the same address in this process.
        args.SetInt(GRPC_ARG_USE_LOCAL_SUBCHANNEL_POOL, 1);
        std::shared_ptr<grpc::ChannelCredentials> credentials;
        if (settings_.ssl) {
            grpc::SslCredentialsOptions options;
            options.pem_root_certs = settings_.rootCertificates;
            credentials = grpc::SslCredentials(options);
        } else {
            credentials = grpc::InsecureChannelCredentials();
        }
        channel_ = grpc::CreateCustomChannel(settings_.host, credentials, args);
        stub_ = fv1::Firestore::NewStub(channel_);
        queue_ = CallQueue::shared();
        return *stub_;
    }

    // Kept apart from the constructor because weak_from_this needs an owning shared_ptr, which
    // exists only once make_shared has returned. Every auth change event reopens the stream; the
    // listener does nothing once Impl is gone, and its errors are dropped.
    void start() {
        if (auth_ != nullptr) {
            std::weak_ptr<Impl> weak = weak_from_this();
            authChanges_ = auth_->changes().listen(
                [weak](const int&) {
                    if (auto self = weak.lock()) {
                        self->reopen();
                    }
                },
                [](std::exception_ptr) {});
        }
    }

    void shutdown() {
        // Set first, so open, commitOnce, ensureStream and onStreamDone, if they run later, start
        // nothing new.
        closing_ = true;
        authChanges_.cancel().ignore();
        if (backoffTimer_ != 0) {
            loop_.cancelTimer(backoffTimer_);
            backoffTimer_ = 0;
        }
        tracker_->cancelAllAndWait();
        // None of this client's calls is left on the queue.
        stream_ = nullptr;
        calls_.clear();
        queue_.reset();
    }

    engine::Stream<QuerySnapshot> listen(QuerySpec query) {
        engine::StreamController<QuerySnapshot> sink;
        // Target ids are even, from 2 in steps of 2: the first listener gets 2, the next 4;
        // restarted targets draw from the same counter.
        int id = nextTargetId_;
        nextTargetId_ += 2;
        Target& target = targets_[id];
        target.id = id;
        target.query = std::move(query);
        target.sink = sink;
        std::weak_ptr<Impl> weak = weak_from_this();
        // Cancelling the returned stream removes the target; after Impl is gone the handler does
        // nothing.
        sink.setOnCancel([weak, id] {
            if (auto self = weak.lock()) {
                self->removeTarget(id);
            }
            return engine::makeReadyFuture();
        });
        // With no stream the target waits in targets_: ensureStream starts one unless a connection
        // or a backoff is pending, and open sends every target it finds then.
        if (stream_ != nullptr) {
            stream_->write(addTargetRequest(target));
        } else {
            ensureStream();
        }
        return sink.stream();
    }

    engine::Future<void> commit(fv1::Write write) {
        std::weak_ptr<Impl> weak = weak_from_this();
        // weak is taken before the await so the check below can tell whether Impl still exists
        // when the first attempt returns.
        grpc::Status status = co_await commitOnce(write, false);
        if (!weak.expired() && status.error_code() == grpc::StatusCode::UNAUTHENTICATED &&
            auth_ != nullptr) {
            // The service refused the token (expired by its clock, say): the
            // write was not applied, so it goes once more with a fresh token,
            // and only with one.
            status = co_await commitOnce(std::move(write), true);
        }
        if (!status.ok()) {
            // Any other failure, including a second UNAUTHENTICATED, reaches the caller as a
            // FirestoreError.
            throw errorOf(status.error_code(), status.error_message());
        }
    }

    // "users/u1" becomes database_ + "/documents/users/u1".
    std::string documentName(const std::string& path) const {
        return database_ + "/documents/" + path;
    }

  private:
    // One Commit of the write; its status. A write goes without a token only
    // while nobody is signed in: a
    // signed-in player's write whose token cannot be had, or a write sent
    // again for a fresh token that none came for, is refused here as the
    // service would refuse it, never sent as signed out.
    engine::Future<grpc::Status> commitOnce(fv1::Write write, bool forceRefresh) {
        std::weak_ptr<Impl> weak = weak_from_this();
        TokenOutcome token = TokenOutcome::none;
        Metadata metadata = co_await metadataFor(forceRefresh, &token);
        auto self = weak.lock();
        // Metadata may take time to arrive; a client destroyed or shutting down meanwhile ends the
        // write as cancelled.
        if (!self || closing_) {
            throw FirestoreError("cancelled", "The Firestore client was shut down.");
        }
        // Worked cases: a failed token is refused with either flag; on the retry, a signed-out
        // result (none) is refused too; only a first try with none goes out without a token.
        if (token == TokenOutcome::failed || (forceRefresh && token != TokenOutcome::sent)) {
            co_return grpc::Status(grpc::StatusCode::UNAUTHENTICATED,
                                   "No fresh ID token could be had for the write.");
        }
        fv1::CommitRequest request;
        request.set_database(database_);
        *request.add_writes() = std::move(write);
        engine::Promise<grpc::Status> done;
        engine::Scheduler* loop = &loop_;
        // The promise stays on the loop: gRPC's thread only posts the status.
        std::uint64_t id = nextCommit_++;
        // The promise is registered before the call starts, and the gRPC callback only posts the
        // status to the loop, where the id finds it; if Impl is gone by then, nothing is settled.
        commits_.emplace(id, done);
        fv1::Firestore::Stub& stub = connect();
        startCommit(stub, *queue_, metadata, tracker_, std::move(request),
                    [weak, loop, id](grpc::Status status) {
                        loop->postFromAnyThread([weak, id, status] {
                            if (auto me = weak.lock()) {
                                auto it = me->commits_.find(id);
                                if (it != me->commits_.end()) {
                                    auto promise = it->second;
                                    me->commits_.erase(it);
                                    promise.setValue(status);
                                }
                            }
                        });
                    });
        co_return co_await done.future();
    }

    // One listener's query as held on the stream, with its documents as the service has sent them
    // so far.
    struct Target {
        int id = 0;
        QuerySpec query;
        std::string resumeToken;
        // Set by a CURRENT change, cleared when the stream or the target starts again; only
        // current targets get snapshots.
        bool current = false;
        // Whether any snapshot has gone to the listener; the first one is sent even when it holds
        // no documents.
        bool emitted = false;
        std::map<std::string, SharedDocument> docs;
        std::map<std::string, SharedDocument> lastEmitted;
        // What may differ between `docs` and `lastEmitted`: the paths written
        // or removed since, or everything once the documents were dropped.
        std::set<std::string> touched;
        // The documents were cleared and are being sent again, so the next comparison covers every
        // path rather than only the touched ones.
        bool dropped = false;
        engine::StreamController<QuerySnapshot> sink;
    };

    // none: no token attached, because there is no provider or nobody is signed in; sent: a bearer
    // token is attached; failed: asking for the token threw.
    enum class TokenOutcome { none, sent, failed };

    // The call's metadata; what became of its token in `outcome`.
    engine::Future<Metadata> metadataFor(bool forceRefresh, TokenOutcome* outcome = nullptr) {
        Metadata metadata;
        // The database name goes with every call as a routing header.
        metadata.emplace_back("google-cloud-resource-prefix", database_);
        TokenOutcome got = TokenOutcome::none;
        if (auth_ != nullptr) {
            // Waits for the provider to be ready before asking for a token.
            co_await auth_->ready();
            std::optional<std::string> token;
            try {
                token = co_await auth_->token(forceRefresh);
            } catch (const std::exception&) {
                token.reset();  // a listener goes out as signed out
                got = TokenOutcome::failed;
            }
            if (token) {
                metadata.emplace_back("authorization", "Bearer " + *token);
                got = TokenOutcome::sent;
            }
        }
        // open passes no pointer; only commits look at the outcome.
        if (outcome != nullptr) {
            *outcome = got;
        }
        co_return metadata;
    }

    fv1::ListenRequest addTargetRequest(const Target& target) const {
        fv1::ListenRequest request;
        request.set_database(database_);
        auto* add = request.mutable_add_target();
        add->set_target_id(target.id);
        // A target with no resume token, new or restarted, gets its full result set from the
        // service.
        if (!target.resumeToken.empty()) {
            add->set_resume_token(target.resumeToken);
        }
        auto* query = add->mutable_query();
        // An empty parent queries the collection at the root; parent "games/g1" with collectionId
        // "moves" queries the moves under that document.
        query->set_parent(target.query.parent.empty()
                              ? database_ + "/documents"
                              : database_ + "/documents/" + target.query.parent);
        auto* structured = query->mutable_structured_query();
        structured->add_from()->set_collection_id(target.query.collectionId);
        const auto& filters = target.query.filters;
        // No filter adds no where clause; one is sent on its own; several are joined with AND.
        if (filters.size() == 1) {
            *structured->mutable_where()->mutable_field_filter() = fieldFilterOf(filters[0]);
        } else if (filters.size() > 1) {
            auto* composite = structured->mutable_where()->mutable_composite_filter();
            composite->set_op(fv1::StructuredQuery::CompositeFilter::AND);
            for (const auto& filter : filters) {
                *composite->add_filters()->mutable_field_filter() = fieldFilterOf(filter);
            }
        }
        return request;
    }

    void removeTarget(int id) {
        // An id no longer held, such as one already failed or replaced by a restart, sends
        // nothing.
        if (targets_.erase(id) == 0) {
            return;
        }
        if (stream_ != nullptr) {
            fv1::ListenRequest request;
            request.set_database(database_);
            request.set_remove_target(id);
            stream_->write(std::move(request));
        }
        // With no listener left the stream is closed rather than kept open empty.
        if (targets_.empty()) {
            closeStream();
        }
    }

    void closeStream() {
        // Bumped before cancelling, so anything the old call still posts is ignored. The call
        // stays in calls_ until gRPC reports its end, and onCallDone then frees it without
        // treating it as the live stream.
        ++streamGeneration_;
        if (stream_ != nullptr) {
            stream_->cancel();
            stream_ = nullptr;
        }
    }

    // The user or the token changed: the stream starts again with the new
    // token and every target with its resume token, at once.
    void reopen() {
        // A pending retry is cut short; with no stream and no connection under way there is
        // nothing to reopen.
        if (backoffTimer_ != 0) {
            // Waiting to try again after the stream ended: the new token is
            // reason enough to try now.
            loop_.cancelTimer(backoffTimer_);
            backoffTimer_ = 0;
        } else if (stream_ == nullptr && !connecting_) {
            return;
        }
        closeStream();
        // The open already under way, if any, finds a changed generation and quits, so a new
        // attempt may start.
        connecting_ = false;
        ensureStream();
    }

    void ensureStream() {
        // Each guard keeps a single stream: none while shutting down, while one is open,
        // connecting or waiting to retry, or while no listener exists.
        if (closing_ || stream_ != nullptr || connecting_ || backoffTimer_ != 0 ||
            targets_.empty()) {
            return;
        }
        connecting_ = true;
        // The generation is raised here, so each open call can tell whether it is still the
        // latest.
        open(++streamGeneration_).ignore();
    }

    engine::Future<void> open(std::uint64_t generation) {
        std::weak_ptr<Impl> weak = weak_from_this();
        // A refresh requested after an UNAUTHENTICATED end is used by this attempt only.
        bool force = forceRefresh_;
        forceRefresh_ = false;
        Metadata metadata = co_await metadataFor(force);
        auto self = weak.lock();
        // A newer open, a close or a reopen has happened meanwhile; connecting_ now belongs to
        // that newer attempt, so it is left alone.
        if (!self || closing_ || generation != streamGeneration_) {
            co_return;
        }
        connecting_ = false;
        // Every listener was cancelled while the metadata was on its way.
        if (targets_.empty()) {
            co_return;
        }
        engine::Scheduler* loop = &loop_;
        fv1::Firestore::Stub& stub = connect();
        auto call = ListenCall::start(
            stub, *queue_, metadata, tracker_,
            [weak, loop, generation](fv1::ListenResponse response) {
                loop->postFromAnyThread([weak, generation, response = std::move(response)] {
                    // Responses count only while their call is still the current stream.
                    if (auto me = weak.lock(); me && generation == me->streamGeneration_) {
                        me->onResponse(response);
                    }
                });
            },
            [weak, loop, generation](grpc::Status status) {
                // An end is posted whatever the generation, so onCallDone can free the call's
                // entry in calls_.
                loop->postFromAnyThread([weak, generation, status] {
                    if (auto me = weak.lock()) {
                        me->onCallDone(generation, status);
                    }
                });
            },
            settings_.listenWaitsForConnection);
        // stream_ points into the call owned by calls_; it is valid until that entry is freed.
        stream_ = call.get();
        calls_.emplace(generation, std::move(call));
        for (auto& [id, target] : targets_) {
            // A new stream must establish consistency again, so every target loses current and is
            // sent with its resume token.
            target.current = false;
            stream_->write(addTargetRequest(target));
        }
    }

    // A call's end has reached the loop: the call is freed here, and if it
    // is still the current stream, the stream's end is handled first.
    void onCallDone(std::uint64_t generation, const grpc::Status& status) {
        // An empty node means the entry is already gone, as after shutdown cleared calls_.
        auto ended = calls_.extract(generation);
        if (!ended.empty() && stream_ == ended.mapped().get()) {
            onStreamDone(status);
        }
    }

    void onStreamDone(const grpc::Status& status) {
        stream_ = nullptr;
        if (closing_) {
            return;
        }
        // Retrying cannot help: every listener gets the error and is closed. With targets_ left
        // empty, no later ensureStream reopens the stream for them.
        if (!status.ok() && isPermanent(status.error_code())) {
            auto failed = std::move(targets_);
            targets_.clear();
            for (auto& [id, target] : failed) {
                fail(target, errorOf(status.error_code(), status.error_message()));
            }
            return;
        }
        // The next open asks for a fresh token.
        if (status.error_code() == grpc::StatusCode::UNAUTHENTICATED) {
            forceRefresh_ = true;
        }
        // The delay is kInitialBackoffMs times kBackoffFactor to the power attempts_, capped at
        // kMaxBackoffMs; attempts_ goes back to 0 with any response, so only ends without progress
        // grow the wait. A clean end with OK status also waits and reopens.
        int delay = static_cast<int>(std::min<double>(
            kMaxBackoffMs, kInitialBackoffMs * std::pow(kBackoffFactor, attempts_)));
        ++attempts_;
        std::weak_ptr<Impl> weak = weak_from_this();
        backoffTimer_ = loop_.startTimer(std::chrono::milliseconds(delay), [weak] {
            if (auto self = weak.lock()) {
                // Cleared before ensureStream, whose guard refuses while a timer is set.
                self->backoffTimer_ = 0;
                self->ensureStream();
            }
        });
    }

    void fail(Target& target, const FirestoreError& error) {
        // The cancel handler is dropped before the error and the close, so this sink no longer
        // calls removeTarget.
        target.sink.setOnCancel({});
        target.sink.addException(error);
        target.sink.close();
    }

    std::vector<Target*> targetsOf(const google::protobuf::RepeatedField<int>& ids) {
        std::vector<Target*> out;
        // The service sends no ids for a change that concerns every target.
        if (ids.empty()) {
            for (auto& [id, target] : targets_) {
                out.push_back(&target);
            }
            return out;
        }
        for (int id : ids) {
            if (auto it = targets_.find(id); it != targets_.end()) {
                out.push_back(&it->second);
            }
        }
        return out;
    }

    void onResponse(const fv1::ListenResponse& response) {
        // Any response resets the retry count.
        attempts_ = 0;
        switch (response.response_type_case()) {
            case fv1::ListenResponse::kTargetChange:
                onTargetChange(response.target_change());
                break;
            case fv1::ListenResponse::kDocumentChange: {
                const auto& change = response.document_change();
                // One immutable copy is shared by every target that lists the document.
                auto doc = std::make_shared<const DocumentData>(documentFrom(change.document()));
                for (int id : change.target_ids()) {
                    if (auto it = targets_.find(id); it != targets_.end()) {
                        it->second.docs[doc->path] = doc;
                        it->second.touched.insert(doc->path);
                    }
                }
                // The document no longer matches these targets: it leaves them but is marked
                // touched so the next snapshot shows it gone.
                for (int id : change.removed_target_ids()) {
                    if (auto it = targets_.find(id); it != targets_.end()) {
                        it->second.docs.erase(doc->path);
                        it->second.touched.insert(doc->path);
                    }
                }
                break;
            }
            case fv1::ListenResponse::kDocumentDelete:
                removeDocument(response.document_delete().document(),
                               response.document_delete().removed_target_ids());
                break;
            case fv1::ListenResponse::kDocumentRemove:
                removeDocument(response.document_remove().document(),
                               response.document_remove().removed_target_ids());
                break;
            case fv1::ListenResponse::kFilter: {
                // The service counts a different number of documents: start
                // the target afresh, without its resume token.
                auto it = targets_.find(response.filter().target_id());
                // For example, if the service counts 3 documents while 2 are held, the target
                // starts again from nothing.
                if (it != targets_.end() &&
                    static_cast<std::size_t>(response.filter().count()) != it->second.docs.size()) {
                    restartTarget(it->second);
                }
                break;
            }
            default:
                break;
        }
    }

    void removeDocument(const std::string& name, const google::protobuf::RepeatedField<int>& ids) {
        auto at = name.find("/documents/");
        // 11 is the length of "/documents/": ".../documents/games/g1" gives "games/g1"; a name
        // without it is used whole.
        std::string path = at == std::string::npos ? name : name.substr(at + 11);
        for (int id : ids) {
            if (auto it = targets_.find(id); it != targets_.end()) {
                it->second.docs.erase(path);
                it->second.touched.insert(path);
            }
        }
    }

    void restartTarget(Target& target) {
        // With no stream nothing is sent; the target keeps its state and the next open sends it
        // with its resume token.
        if (stream_ == nullptr) {
            return;
        }
        fv1::ListenRequest remove;
        remove.set_database(database_);
        remove.set_remove_target(target.id);
        stream_->write(std::move(remove));
        // Moved out before the erase, which would destroy the element that target refers to.
        Target fresh = std::move(target);
        targets_.erase(fresh.id);
        // A new id, so responses still on their way for the old one find no target.
        fresh.id = nextTargetId_;
        nextTargetId_ += 2;
        fresh.resumeToken.clear();
        fresh.current = false;
        fresh.docs.clear();
        // lastEmitted and emitted are kept, so a result equal to the last snapshot raises none.
        fresh.dropped = true;
        int id = fresh.id;
        std::weak_ptr<Impl> weak = weak_from_this();
        // The old handler holds the old id and would no longer remove anything; this one holds the
        // new id.
        fresh.sink.setOnCancel([weak, id] {
            if (auto self = weak.lock()) {
                self->removeTarget(id);
            }
            return engine::makeReadyFuture();
        });
        Target& placed = targets_[id] = std::move(fresh);
        stream_->write(addTargetRequest(placed));
    }

    void onTargetChange(const fv1::TargetChange& change) {
        using TC = fv1::TargetChange;
        if (change.target_change_type() == TC::REMOVE) {
            if (!change.has_cause()) {
                return;  // our own removal
            }
            // Targets the service ended with a cause fail with that cause's code and message.
            for (int id : change.target_ids()) {
                auto it = targets_.find(id);
                if (it == targets_.end()) {
                    continue;
                }
                Target target = std::move(it->second);
                targets_.erase(it);
                fail(target, errorOf(change.cause().code(), change.cause().message()));
            }
            if (targets_.empty()) {
                closeStream();
            }
            return;
        }
        auto affected = targetsOf(change.target_ids());
        // After a RESET the service sends every document of these targets again.
        if (change.target_change_type() == TC::RESET) {
            // The service sends every document of these targets again.
            for (auto* target : affected) {
                target->docs.clear();
                target->dropped = true;
                target->current = false;
            }
        }
        if (change.target_change_type() == TC::CURRENT) {
            for (auto* target : affected) {
                target->current = true;
            }
        }
        // An empty ids list applies the token to every target.
        if (!change.resume_token().empty()) {
            for (auto* target : affected) {
                target->resumeToken = change.resume_token();
            }
        }
        // A change for no target in particular, with a read time: every target
        // is consistent here.
        if (change.target_change_type() == TC::NO_CHANGE && change.target_ids().empty() &&
            change.has_read_time()) {
            raiseSnapshots();
        }
    }

    // Whether the documents differ from the last snapshot: only the touched
    // paths are compared, unless the documents were dropped and sent again.
    static bool differsFromLastEmitted(const Target& target) {
        auto same = [](const SharedDocument& a, const SharedDocument& b) {
            // Equal pointers settle it at once; otherwise the documents are compared by value.
            return a == b || *a == *b;
        };
        if (target.dropped) {
            // Both maps are sorted by path, so a paired walk that also checks length compares them
            // whole: docs {a, b} against lastEmitted {a} differ.
            return !std::equal(target.docs.begin(), target.docs.end(), target.lastEmitted.begin(),
                               target.lastEmitted.end(), [&](const auto& a, const auto& b) {
                                   return a.first == b.first && same(a.second, b.second);
                               });
        }
        for (const auto& path : target.touched) {
            auto now = target.docs.find(path);
            auto then = target.lastEmitted.find(path);
            bool inNow = now != target.docs.end();
            bool inThen = then != target.lastEmitted.end();
            if (inNow != inThen || (inNow && !same(now->second, then->second))) {
                return true;
            }
        }
        return false;
    }

    void raiseSnapshots() {
        for (auto& [id, target] : targets_) {
            // Targets that are not yet current keep their touched paths for a later snapshot.
            if (!target.current) {
                continue;
            }
            // Nothing changed since the last snapshot: the bookkeeping is reset and no snapshot is
            // sent.
            if (target.emitted && !differsFromLastEmitted(target)) {
                target.touched.clear();
                target.dropped = false;
                continue;
            }
            // After a first snapshot or a drop, lastEmitted is copied whole; otherwise only the
            // touched paths are updated.
            if (!target.emitted || target.dropped) {
                target.lastEmitted = target.docs;
            } else {
                for (const auto& path : target.touched) {
                    if (auto doc = target.docs.find(path); doc != target.docs.end()) {
                        target.lastEmitted.insert_or_assign(path, doc->second);
                    } else {
                        target.lastEmitted.erase(path);
                    }
                }
            }
            target.touched.clear();
            target.dropped = false;
            target.emitted = true;
            QuerySnapshot snapshot;
            snapshot.docs.reserve(target.docs.size());
            // Documents reach the snapshot in path order, the order of the map.
            for (const auto& [path, doc] : target.docs) {
                snapshot.docs.push_back(doc);
            }
            target.sink.add(std::move(snapshot));
        }
    }

    std::string projectId_;
    std::string database_;
    FirestoreSettings settings_;
    std::shared_ptr<TokenProvider> auth_;
    engine::Scheduler& loop_;
    std::shared_ptr<CallTracker> tracker_;
    std::shared_ptr<CallQueue> queue_;
    std::shared_ptr<grpc::Channel> channel_;
    std::unique_ptr<fv1::Firestore::Stub> stub_;

    std::map<int, Target> targets_;
    // Even ids only, from 2; see listen.
    int nextTargetId_ = 2;
    // Every listen call gRPC has not finished with, by the generation that
    // opened it; the current one is also the stream.
    std::map<std::uint64_t, std::unique_ptr<ListenCall>> calls_;
    ListenCall* stream_ = nullptr;
    std::uint64_t streamGeneration_ = 0;
    bool connecting_ = false;
    bool closing_ = false;
    bool forceRefresh_ = false;
    int attempts_ = 0;
    // Nonzero while a retry is waiting; ensureStream refuses to start while it is set.
    engine::Scheduler::TimerId backoffTimer_ = 0;
    engine::Subscription authChanges_;
    // Commits waiting for their gRPC status, by a rising id; touched only on the loop.
    std::map<std::uint64_t, engine::Promise<grpc::Status>> commits_;
    std::uint64_t nextCommit_ = 1;
};

FirestoreClient::FirestoreClient(std::string projectId, FirestoreSettings settings,
                                 std::shared_ptr<TokenProvider> tokens, engine::Scheduler& loop)
    : impl_(std::make_shared<Impl>(std::move(projectId), std::move(settings), std::move(tokens),
                                   loop)) {
    // Called only after impl_ is owned by a shared_ptr, which start needs for weak_from_this.
    impl_->start();
}

FirestoreClient::~FirestoreClient() {
    // Stops timers, listeners and calls before the last reference to impl_ goes.
    impl_->shutdown();
}

engine::Stream<QuerySnapshot> FirestoreClient::listen(QuerySpec query) {
    return impl_->listen(std::move(query));
}

engine::Future<void> FirestoreClient::update(std::string path, engine::ValueMap fields) {
    fv1::Write write;
    auto* doc = write.mutable_update();
    doc->set_name(impl_->documentName(path));
    for (const auto& [key, value] : fields) {
        (*doc->mutable_fields())[key] = toProto(value);
        write.mutable_update_mask()->add_field_paths(key);
    }
    // The write requires the document to exist, and the mask limits it to the given fields, so
    // other fields are kept.
    write.mutable_current_document()->set_exists(true);
    return impl_->commit(std::move(write));
}

engine::Future<void> FirestoreClient::set(std::string path, engine::ValueMap fields,
                                          std::vector<std::string> serverTimestamps) {
    // With no update mask and no precondition, the document is written whole and created if
    // missing.
    fv1::Write write;
    auto* doc = write.mutable_update();
    doc->set_name(impl_->documentName(path));
    for (const auto& [key, value] : fields) {
        (*doc->mutable_fields())[key] = toProto(value);
    }
    for (const auto& field : serverTimestamps) {
        // Each listed field is set by the service to the time it handles the request.
        auto* transform = write.add_update_transforms();
        transform->set_field_path(field);
        transform->set_set_to_server_value(fv1::DocumentTransform::FieldTransform::REQUEST_TIME);
    }
    return impl_->commit(std::move(write));
}

}  // namespace veltrakin::firebase
