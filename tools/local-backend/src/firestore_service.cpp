/*
 * Serves the Firestore gRPC calls Commit, Write, GetDocument, RunQuery and Listen over the
 * DocumentStore. Each call first turns the authorization header into a Caller, then checks the
 * caller's standing and the security rules before documents are read or written. A commit applies
 * all writes of a request in one store transaction, and any write that throws a StatusError fails
 * them all. The write stream sends each message through that same path and records each response
 * with writeStreams_, so a resumed stream can be sent responses again.
 */
#include "firestore_service.h"

#include <limits>
#include <stdexcept>

#include "listen_session.h"

namespace veltrakin::backend {

namespace {

// Carries a gRPC status out of nested helpers as an exception. Throwing inside transact skips
// apply, so one failing write stops the whole commit; commitWrites turns it back into a status.
struct StatusError {
    grpc::Status status;
};

[[noreturn]] void fail(grpc::StatusCode code, const std::string& message) {
    throw StatusError{grpc::Status(code, message)};
}

const grpc::Status kDenied(grpc::StatusCode::PERMISSION_DENIED,
                           "Missing or insufficient permissions.");

// A document path has an even number of segments, so an odd number of slashes: users/u1 has one,
// users/u1/items/i2 has three. Empty segments, or a leading or trailing slash, are refused.
bool isDocumentPath(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.back() == '/' ||
        path.find("//") != std::string::npos) {
        return false;
    }
    return std::count(path.begin(), path.end(), '/') % 2 == 1;
}

// Gives the first two segments, or empty when the path has fewer than two slashes; a top-level
// path such as listings/x gives empty.
std::string parentListingOf(const std::string& path) {
    // listings/{id}/reports/{uid} → listings/{id}
    auto first = path.find('/');
    auto second = first == std::string::npos ? first : path.find('/', first + 1);
    return second == std::string::npos ? "" : path.substr(0, second);
}

// Computes each value from the field as earlier steps of this write left it, then copies it into
// `result` for the write result and sets it in `fields`, so later transforms in the same write see
// it.
void applyTransform(Fields& fields, const fs::DocumentTransform::FieldTransform& t, Micros at,
                    fs::Value& result) {
    const std::string& path = t.field_path();
    const fs::Value* current = fieldAt(fields, path);
    switch (t.transform_type_case()) {
        case fs::DocumentTransform::FieldTransform::kSetToServerValue:
            if (t.set_to_server_value() != fs::DocumentTransform::FieldTransform::REQUEST_TIME) {
                fail(grpc::StatusCode::INVALID_ARGUMENT, "Unknown server value.");
            }
            result = timestampValue(at);
            break;
        case fs::DocumentTransform::FieldTransform::kIncrement: {
            const auto& by = t.increment();
            // Incrementing a missing or non-numeric field stores the operand itself.
            bool numeric = current && (current->has_integer_value() || current->has_double_value());
            if (!numeric) {
                result = by;
            } else if (current->has_integer_value() && by.has_integer_value()) {
                // An overflow resolves to the integer of largest magnitude.
                std::int64_t sum = 0;
                // Example: the int64 maximum plus 1 stays at the maximum, and the minimum plus −1
                // stays at the minimum.
                if (__builtin_add_overflow(current->integer_value(), by.integer_value(), &sum)) {
                    sum = by.integer_value() > 0 ? std::numeric_limits<std::int64_t>::max()
                                                 : std::numeric_limits<std::int64_t>::min();
                }
                result = integerValue(sum);
            } else {
                // Any double on either side makes the sum a double.
                double x = current->has_integer_value()
                               ? static_cast<double>(current->integer_value())
                               : current->double_value();
                double y = by.has_integer_value() ? static_cast<double>(by.integer_value())
                                                  : by.double_value();
                result.set_double_value(x + y);
            }
            break;
        }
        case fs::DocumentTransform::FieldTransform::kAppendMissingElements: {
            // A missing or non-array field starts as an empty array. Each operand is added unless
            // valuesEqual finds it already present, so an operand repeated in the list is added
            // once.
            result.mutable_array_value();
            if (current && current->has_array_value()) {
                result = *current;
            }
            for (const auto& item : t.append_missing_elements().values()) {
                bool present = false;
                for (const auto& have : result.array_value().values()) {
                    present = present || valuesEqual(have, item);
                }
                if (!present) {
                    *result.mutable_array_value()->add_values() = item;
                }
            }
            break;
        }
        case fs::DocumentTransform::FieldTransform::kRemoveAllFromArray: {
            // Keeps, in order, each existing element that equals no operand; a missing or
            // non-array field becomes an empty array.
            result.mutable_array_value();
            if (current && current->has_array_value()) {
                for (const auto& have : current->array_value().values()) {
                    bool drop = false;
                    for (const auto& item : t.remove_all_from_array().values()) {
                        drop = drop || valuesEqual(have, item);
                    }
                    if (!drop) {
                        *result.mutable_array_value()->add_values() = have;
                    }
                }
            }
            break;
        }
        default:
            fail(grpc::StatusCode::UNIMPLEMENTED, "Transform not served by the local back end.");
    }
    setFieldAt(fields, path, result);
}

// The values a write brings, checked before any of them is used.
void checkWriteValues(const fs::Write& write) {
    // Values are checked up front, so a bad value becomes INVALID_ARGUMENT before anything is
    // staged.
    for (const auto& [key, value] : write.update().fields()) {
        checkValue(value);
    }
    // A write carries either a standalone transform or update transforms; only the one the write
    // uses is checked, the same choice applyWrite makes.
    const auto& transforms =
        write.has_transform() ? write.transform().field_transforms() : write.update_transforms();
    for (const auto& t : transforms) {
        checkValue(t.increment());
        for (const auto& item : t.append_missing_elements().values()) {
            checkValue(item);
        }
        for (const auto& item : t.remove_all_from_array().values()) {
            checkValue(item);
        }
    }
    // The precondition time is range-checked here, before applyWrite converts it with toMicros.
    if (write.current_document().has_update_time() &&
        !validTimestamp(write.current_document().update_time())) {
        throw std::invalid_argument("A time stamp is out of range.");
    }
}

// Checks preconditions against this transaction's view, so an earlier write in the same commit
// counts. It then builds the new document, asks the rules with both states, and only then stages
// it. Any failure throws StatusError.
void applyWrite(DocumentStore& store, DocumentStore::Txn& txn, const Caller& caller,
                const fs::Write& write, fs::WriteResult& result) {
    std::string name;
    switch (write.operation_case()) {
        case fs::Write::kUpdate:
            name = write.update().name();
            break;
        case fs::Write::kDelete:
            name = write.delete_();
            break;
        case fs::Write::kTransform:
            name = write.transform().document();
            break;
        default:
            fail(grpc::StatusCode::INVALID_ARGUMENT, "A write needs an operation.");
    }
    auto path = store.relativeName(name);
    if (!path || !isDocumentPath(*path)) {
        fail(grpc::StatusCode::INVALID_ARGUMENT, "Invalid document name: \"" + name + "\"");
    }
    try {
        checkWriteValues(write);
    } catch (const std::invalid_argument& e) {
        fail(grpc::StatusCode::INVALID_ARGUMENT, e.what());
    }
    const fs::Document* existing = txn.get(*path);
    std::optional<fs::Document> before;
    if (existing) {
        before = *existing;
    }
    if (write.has_current_document()) {
        const auto& pre = write.current_document();
        if (pre.has_exists() && pre.exists() && !before) {
            fail(grpc::StatusCode::NOT_FOUND, "No document to update: " + name);
        }
        if (pre.has_exists() && !pre.exists() && before) {
            fail(grpc::StatusCode::ALREADY_EXISTS, "Document already exists: " + name);
        }
        // The update time must match to the microsecond; a missing document never matches.
        if (pre.has_update_time() &&
            (!before || toMicros(before->update_time()) != toMicros(pre.update_time()))) {
            fail(grpc::StatusCode::FAILED_PRECONDITION,
                 "The document was changed since the given update time.");
        }
    }

    std::optional<fs::Document> after;
    try {
        if (write.has_update() || write.has_transform()) {
            after.emplace();
            after->set_name(name);
            Fields& fields = *after->mutable_fields();
            // Without a mask, the update replaces every field. With a mask, or for a
            // transform-only write, the old fields are kept and each masked path is set, or
            // removed when the update lacks it. Example: mask [a, b] with an update holding only a
            // sets a and deletes b.
            if (write.has_update() && !write.has_update_mask()) {
                fields = write.update().fields();
            } else {
                if (before) {
                    fields = before->fields();
                }
                for (const auto& field : write.update_mask().field_paths()) {
                    if (const fs::Value* v = fieldAt(write.update().fields(), field)) {
                        setFieldAt(fields, field, *v);
                    } else {
                        removeFieldAt(fields, field);
                    }
                }
            }
            const auto& transforms = write.has_transform() ? write.transform().field_transforms()
                                                           : write.update_transforms();
            for (const auto& t : transforms) {
                applyTransform(fields, t, txn.time(), *result.add_transform_results());
            }
        }
    } catch (const std::invalid_argument& e) {
        fail(grpc::StatusCode::INVALID_ARGUMENT, e.what());
    }

    // For a nested path, the rules learn whether the document named by its first two segments
    // exists in this transaction's view; otherwise the flag stays false.
    bool listingExists = false;
    if (std::string parent = parentListingOf(*path); !parent.empty() && parent != *path) {
        listingExists = txn.get(parent) != nullptr;
    }
    if (!mayWrite(caller, *path, before ? &*before : nullptr, after ? &*after : nullptr, txn.time(),
                  listingExists)) {
        throw StatusError{kDenied};
    }
    // A delete leaves `after` empty and stages a removal; the update time is the commit time
    // shared by every write of the commit.
    if (after) {
        txn.put(*path, after->fields());
    } else {
        txn.remove(*path);
    }
    *result.mutable_update_time() = toTimestamp(txn.time());
}

}  // namespace

// The root itself is the empty parent of top-level collections; any other parent must name a
// document in this database.
std::string parentPathOf(const DocumentStore& store, const std::string& parent) {
    if (parent == store.root()) {
        return "";
    }
    auto path = store.relativeName(parent);
    if (!path || !isDocumentPath(*path)) {
        throw std::invalid_argument("Invalid parent: \"" + parent + "\"");
    }
    return *path;
}

// With no header the caller stays anonymous and the call proceeds. A non-bearer header, or a token
// verifyIdToken rejects, gives UNAUTHENTICATED, and TOKEN_EXPIRED gets its own message. The
// literal token "owner" marks the caller as owner without verification.
grpc::Status FirestoreService::callerOf(grpc::ServerContext* context, Caller& caller) const {
    const auto& metadata = context->client_metadata();
    auto it = metadata.find("authorization");
    if (it == metadata.end()) {
        return grpc::Status::OK;
    }
    std::string value(it->second.data(), it->second.size());
    const std::string prefix = "Bearer ";
    if (value.compare(0, prefix.size(), prefix) != 0) {
        return {grpc::StatusCode::UNAUTHENTICATED, "Authorization header is not a bearer token."};
    }
    std::string token = value.substr(prefix.size());
    if (token == "owner") {
        caller.owner = true;
        return grpc::Status::OK;
    }
    try {
        caller.token = accounts_.verifyIdToken(token);
    } catch (const AuthError& e) {
        return {grpc::StatusCode::UNAUTHENTICATED, e.message == "TOKEN_EXPIRED"
                                                       ? "The ID token has expired."
                                                       : "The ID token is not valid."};
    }
    return grpc::Status::OK;
}

// Anonymous and owner callers pass; a caller with a token passes only while that token's standing
// is current.
bool FirestoreService::standing(const Caller& caller) const {
    return !caller.token || accounts_.standingOf(*caller.token) == TokenStanding::current;
}

grpc::Status FirestoreService::Commit(grpc::ServerContext* context,
                                      const fs::CommitRequest* request,
                                      fs::CommitResponse* response) {
    Caller caller;
    if (auto s = callerOf(context, caller); !s.ok()) {
        return s;
    }
    if (request->database() != store_.database()) {
        return {grpc::StatusCode::INVALID_ARGUMENT, "Unknown database: " + request->database()};
    }
    // Only plain commits are served; a commit naming a transaction is refused.
    if (!request->transaction().empty()) {
        return {grpc::StatusCode::INVALID_ARGUMENT, "Transactions are not served."};
    }
    return commitWrites(caller, request->writes(), *response->mutable_write_results(),
                        *response->mutable_commit_time());
}

grpc::Status FirestoreService::commitWrites(
    const Caller& caller, const google::protobuf::RepeatedPtrField<fs::Write>& writes,
    google::protobuf::RepeatedPtrField<fs::WriteResult>& results,
    google::protobuf::Timestamp& commitTime) {
    // Checked at every commit: a write stream outlives a revocation.
    if (!standing(caller)) {
        return kDenied;
    }
    try {
        // Results are built in a local list and swapped in only after every write succeeds, so a
        // failed commit leaves `results` untouched; the lambda returns the commit time.
        Micros at = store_.transact([&](DocumentStore::Txn& txn) {
            google::protobuf::RepeatedPtrField<fs::WriteResult> written;
            for (const auto& write : writes) {
                applyWrite(store_, txn, caller, write, *written.Add());
            }
            results.Swap(&written);
            return txn.time();
        });
        commitTime = toTimestamp(at);
    } catch (const StatusError& e) {
        return e.status;
    }
    return grpc::Status::OK;
}

grpc::Status FirestoreService::Write(
    grpc::ServerContext* context,
    grpc::ServerReaderWriter<fs::WriteResponse, fs::WriteRequest>* stream) {
    Caller caller;
    if (auto s = callerOf(context, caller); !s.ok()) {
        return s;
    }
    // A client that closes before its first message ends the call with OK.
    fs::WriteRequest first;
    if (!stream->Read(&first)) {
        return grpc::Status::OK;
    }
    if (first.database() != store_.database()) {
        return {grpc::StatusCode::INVALID_ARGUMENT, "Unknown database: " + first.database()};
    }
    if (first.writes_size() > 0) {
        return {grpc::StatusCode::INVALID_ARGUMENT,
                "The first message of a write stream carries no writes."};
    }
    // A stream belongs to the caller that opened it.
    std::string owner = caller.owner ? "owner" : caller.uid() ? "uid:" + *caller.uid() : "";
    std::string id = first.stream_id();
    std::vector<fs::WriteResponse> replay;
    fs::WriteResponse handshake;
    // A new stream gets its id and first token from writeStreams_. A resume must present the
    // stream's id and a token that writeStreams_ accepts for this owner, and the responses it
    // returns are sent again after the handshake.
    if (id.empty()) {
        if (!first.stream_token().empty()) {
            return {grpc::StatusCode::INVALID_ARGUMENT, "A stream token needs its stream id."};
        }
        auto opened = writeStreams_.open(owner);
        id = opened.id;
        handshake.set_stream_token(opened.token);
    } else {
        auto kept = writeStreams_.resume(id, owner, first.stream_token());
        if (!kept) {
            return {grpc::StatusCode::INVALID_ARGUMENT,
                    "The stream token is stale or does not belong to this stream."};
        }
        replay = std::move(*kept);
        handshake.set_stream_token(first.stream_token());
    }
    handshake.set_stream_id(id);
    grpc::Status status;
    bool open = stream->Write(handshake);
    for (const auto& response : replay) {
        open = open && stream->Write(response);
    }
    if (open) {
        status = followWriteStream(caller, id, *stream);
    }
    // A stream that ended without error is detached; one that ended with an error is closed in
    // writeStreams_.
    if (status.ok()) {
        writeStreams_.detach(id);
    } else {
        writeStreams_.close(id);
    }
    return status;
}

grpc::Status FirestoreService::followWriteStream(
    const Caller& caller, const std::string& id,
    grpc::ServerReaderWriter<fs::WriteResponse, fs::WriteRequest>& stream) {
    fs::WriteRequest request;
    // Each message must first acknowledge with a valid token, and messages with no writes only
    // acknowledge. A failing commit ends the stream with its status.
    while (stream.Read(&request)) {
        // Each message carries the token of the latest response the client read.
        if (!writeStreams_.acknowledge(id, request.stream_token())) {
            return {grpc::StatusCode::INVALID_ARGUMENT,
                    "The stream token is stale or does not belong to this stream."};
        }
        if (request.writes().empty()) {
            continue;
        }
        fs::WriteResponse response;
        auto status = commitWrites(caller, request.writes(), *response.mutable_write_results(),
                                   *response.mutable_commit_time());
        if (!status.ok()) {
            return status;
        }
        // The response is recorded before it is sent, and too many unacknowledged responses end
        // the stream.
        if (!writeStreams_.record(id, response)) {
            return {grpc::StatusCode::RESOURCE_EXHAUSTED,
                    "Too many responses wait for an acknowledgement."};
        }
        // A failed send leaves the loop with OK, so Write detaches the stream rather than closing
        // it.
        if (!stream.Write(response)) {
            break;
        }
    }
    return grpc::Status::OK;
}

grpc::Status FirestoreService::GetDocument(grpc::ServerContext* context,
                                           const fs::GetDocumentRequest* request,
                                           fs::Document* response) {
    Caller caller;
    if (auto s = callerOf(context, caller); !s.ok()) {
        return s;
    }
    if (!standing(caller)) {
        return kDenied;
    }
    auto path = store_.relativeName(request->name());
    if (!path || !isDocumentPath(*path)) {
        return {grpc::StatusCode::INVALID_ARGUMENT, "Invalid document name."};
    }
    grpc::Status status;
    // The lookup and the rule check run under one shared read, so both see the same version, and
    // the rules are asked before NOT_FOUND is given.
    store_.read([&](const StoreView& view) {
        auto it = view.docs().find(*path);
        const fs::Document* doc = it == view.docs().end() ? nullptr : &it->second;
        if (!mayReadDocument(caller, *path, doc)) {
            // The owner reads a missing document as NOT_FOUND; rules refuse it.
            status = kDenied;
        } else if (!doc) {
            status = {grpc::StatusCode::NOT_FOUND, "Document not found: " + request->name()};
        } else {
            *response = *doc;
        }
    });
    return status;
}

grpc::Status FirestoreService::RunQuery(grpc::ServerContext* context,
                                        const fs::RunQueryRequest* request,
                                        grpc::ServerWriter<fs::RunQueryResponse>* writer) {
    Caller caller;
    if (auto s = callerOf(context, caller); !s.ok()) {
        return s;
    }
    // A bad parent or an unsupported query gives INVALID_ARGUMENT before standing and rules are
    // checked.
    QueryTarget target;
    try {
        target.parentPath = parentPathOf(store_, request->parent());
        target.query = request->structured_query();
        checkQuerySupported(target.query);
    } catch (const std::invalid_argument& e) {
        return {grpc::StatusCode::INVALID_ARGUMENT, e.what()};
    }
    if (!standing(caller) || !mayQuery(caller, target)) {
        return kDenied;
    }
    std::vector<fs::RunQueryResponse> out;
    // Responses are built under the read lock and sent after it is released, so a slow client does
    // not hold up commits; every response carries the same read time.
    store_.read([&](const StoreView& view) {
        for (const auto& [path, doc] : runQuery(target, view.docs())) {
            fs::RunQueryResponse r;
            *r.mutable_document() = *doc;
            *r.mutable_read_time() = toTimestamp(view.version());
            out.push_back(std::move(r));
        }
        // An empty result still sends one response carrying only the read time.
        if (out.empty()) {
            fs::RunQueryResponse r;
            *r.mutable_read_time() = toTimestamp(view.version());
            out.push_back(std::move(r));
        }
    });
    for (const auto& r : out) {
        if (!writer->Write(r)) {
            break;
        }
    }
    return grpc::Status::OK;
}

grpc::Status FirestoreService::Listen(
    grpc::ServerContext* context,
    grpc::ServerReaderWriter<fs::ListenResponse, fs::ListenRequest>* stream) {
    Caller caller;
    if (auto s = callerOf(context, caller); !s.ok()) {
        return s;
    }
    // ListenSession runs the whole two-way stream with the caller moved into it, and its status
    // ends the call.
    ListenSession session(store_, accounts_, std::move(caller), *context, *stream);
    return session.run();
}

}  // namespace veltrakin::backend
