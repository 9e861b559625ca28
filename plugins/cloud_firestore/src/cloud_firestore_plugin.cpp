/*
 * Serves the Firestore method and event channels: each call resolves the named app's
 * FirestoreClient, checks and converts the channel arguments into a client call, then turns the
 * client's results and FirebaseError failures into channel values and ChannelErrors. Method calls
 * go through handle, which answers "update" and "set" with a future that settles to null. Snapshot
 * listens go through snapshotsOf, which adapts the client's stream only once the channel has a
 * listener. The constructor installs both handlers and the destructor removes them again.
 */
#include "veltrakin/plugins/cloud_firestore_plugin.h"
#include "veltrakin/engine/channels/firebase_channel_names.h"

#include "veltrakin/firebase/app.h"
#include "veltrakin/firebase/error.h"
#include "veltrakin/firebase/firestore_client.h"

namespace veltrakin::plugins {

namespace {

// Reads "appName", falling back to the default name; a name with no created app fails with
// "no-app" before any Firestore work starts.
firebase::FirestoreClient& firestoreOf(const engine::Value& arguments) {
    std::string name = arguments.stringOr("appName", firebase::kDefaultAppName);
    firebase::App* app = firebase::App::find(name);
    if (app == nullptr) {
        throw engine::ChannelError("no-app",
                                   "No Firebase app named " + name + " has been created.");
    }
    return app->firestore();
}

// A document path of an even number of non-empty segments.
std::string checkedPath(const engine::Value& arguments) {
    std::string path = arguments.stringOr("path");
    // Traces: "users/alice" has one slash, so 2 segments, and passes; "users" has 1 segment and
    // fails as odd; "/users/alice", "users/" and "users//alice" fail as empty segments, and so
    // does "".
    std::size_t segments = 1;
    // A leading or trailing slash makes an empty first or last segment; the loop below catches
    // doubled slashes in the middle.
    bool empty = path.empty() || path.front() == '/' || path.back() == '/';
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (path[i] == '/') {
            ++segments;
            empty = empty || (i + 1 < path.size() && path[i + 1] == '/');
        }
    }
    // An even count is required because a document path alternates collection and document ids and
    // ends on a document.
    if (empty || segments % 2 != 0) {
        throw engine::ChannelError("invalid-argument", "Not a document path: " + path);
    }
    return path;
}

engine::ValueMap dataOf(const engine::Value& arguments) {
    // A missing or non-map "data" becomes an empty map instead of a failure.
    return arguments["data"].isMap() ? arguments["data"].asMap() : engine::ValueMap{};
}

firebase::QuerySpec queryOf(const engine::Value& arguments) {
    firebase::QuerySpec query;
    query.parent = arguments.stringOr("parent");
    query.collectionId = arguments.stringOr("collectionId");
    // "parent" may be empty; only a missing collection id is refused.
    if (query.collectionId.empty()) {
        throw engine::ChannelError("invalid-argument", "A query needs a collection.");
    }
    // Filters are optional, but a single unknown operator rejects the whole query with
    // invalid-argument.
    if (arguments["filters"].isList()) {
        for (const auto& item : arguments["filters"].asList()) {
            firebase::FieldFilter filter;
            filter.field = item.stringOr("field");
            std::string op = item.stringOr("op");
            if (op == "==") {
                filter.op = firebase::FieldFilter::Op::equal;
            } else if (op == "array-contains") {
                filter.op = firebase::FieldFilter::Op::arrayContains;
            } else {
                throw engine::ChannelError("invalid-argument", "Unknown filter operator: " + op);
            }
            filter.value = item["value"];
            query.filters.push_back(std::move(filter));
        }
    }
    return query;
}

// Each snapshot becomes {"docs": [...]}, with one entry per document in snapshot order holding its
// id, full path and field map.
engine::Value valueOf(const firebase::QuerySnapshot& snapshot) {
    engine::ValueList docs;
    for (const auto& doc : snapshot.docs) {
        docs.push_back(
            engine::ValueMap{{"id", doc->id}, {"path", doc->path}, {"data", doc->fields}});
    }
    return engine::ValueMap{{"docs", std::move(docs)}};
}

// Rethrows only to test the exception's type: a FirebaseError becomes a ChannelError with the same
// code and message, and any other failure passes through unchanged.
std::exception_ptr asChannelError(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const firebase::FirebaseError& e) {
        return std::make_exception_ptr(engine::ChannelError(e.code(), e.message()));
    } catch (...) {
        return error;
    }
}

// Adapts a void client call to the channel's Value reply: success answers null, and failure
// answers the converted error.
engine::Future<engine::Value> answer(engine::Future<void> call) {
    engine::Promise<engine::Value> reply;
    call.onComplete([reply](const engine::Result<void>& result) {
        if (result.ok()) {
            reply.setValue(engine::Value());
        } else {
            reply.setError(asChannelError(result.error()));
        }
    });
    return reply.future();
}

// Snapshots as channel values; failures as channel errors.
engine::Stream<engine::Value> snapshotsOf(engine::Stream<firebase::QuerySnapshot> source) {
    engine::StreamController<engine::Value> out;
    // The subscription exists only after onListen runs, but the cancel callback is installed now;
    // the shared holder lets that callback reach whatever subscription onListen stores later.
    auto upstream = std::make_shared<engine::Subscription>();
    // The source is listened to only when the channel stream gets a listener; each snapshot, error
    // and close is forwarded through the converters above.
    out.setOnListen([out, upstream, source] {
        *upstream = source.listen(
            [out](const firebase::QuerySnapshot& snapshot) { out.add(valueOf(snapshot)); },
            [out](std::exception_ptr error) { out.addError(asChannelError(error)); },
            [out] { out.close(); });
    });
    // Cancelling the channel stream cancels the upstream subscription and returns its result.
    out.setOnCancel([upstream] { return upstream->cancel(); });
    return out.stream();
}

}  // namespace

CloudFirestorePlugin::CloudFirestorePlugin(engine::Messenger& messenger) : messenger_(messenger) {
    // The handler captures this; the destructor clears it again.
    messenger_.setMethodHandler(engine::channels::kCloudFirestore,
                                [this](const std::string& method, const engine::Value& arguments) {
                                    return handle(method, arguments);
                                });
    messenger_.setStreamHandler(
        engine::channels::kCloudFirestoreSnapshots, [](const engine::Value& arguments) {
            // firestoreOf and queryOf run when the listen request arrives, so a missing app or a
            // bad query throws here, before any snapshot stream exists.
            return snapshotsOf(firestoreOf(arguments).listen(queryOf(arguments)));
        });
}

// Empty handlers unregister both channels, so no later call reaches a handler that captured the
// destroyed plugin.
CloudFirestorePlugin::~CloudFirestorePlugin() {
    messenger_.setMethodHandler(engine::channels::kCloudFirestore, {});
    messenger_.setStreamHandler(engine::channels::kCloudFirestoreSnapshots, {});
}

engine::Future<engine::Value> CloudFirestorePlugin::handle(std::string method,
                                                           engine::Value arguments) {
    if (method == "update") {
        // The client is resolved before the arguments are evaluated, so a missing app reports
        // "no-app" even when the path is also invalid; both failures throw out of handle rather
        // than through the returned future.
        return answer(firestoreOf(arguments).update(checkedPath(arguments), dataOf(arguments)));
    }
    if (method == "set") {
        // A missing or non-list "serverTimestamps" gives an empty list, and non-string entries are
        // dropped, so ["createdAt", 3] sends only "createdAt".
        std::vector<std::string> stamps;
        if (arguments["serverTimestamps"].isList()) {
            for (const auto& field : arguments["serverTimestamps"].asList()) {
                if (field.isString()) {
                    stamps.push_back(field.asString());
                }
            }
        }
        return answer(
            firestoreOf(arguments).set(checkedPath(arguments), dataOf(arguments), stamps));
    }
    throw engine::NotImplementedError(engine::channels::kCloudFirestore, method);
}

}  // namespace veltrakin::plugins
