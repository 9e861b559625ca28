/*
 * Carries the app's Firestore references and queries to the Firestore plug-in as channel calls.
 * FirebaseFirestore hands out CollectionReference and DocumentReference values that hold only an
 * app name and a slash-separated path; chaining collection and doc calls just extends that path.
 * Writes go through invokeFirestore as one method-channel call each. A query collects its filters
 * by copying itself, and only snapshots() sends them, on an event channel whose events become
 * QuerySnapshot values. Every channel failure reaches the caller as a FirebaseFirestoreException
 * carrying the channel's code and message.
 */
#include "app/firebase/cloud_firestore.h"

#include <map>
#include <memory>

#include "veltrakin/engine/channels/firebase_channel_names.h"

namespace veltrakin::app::firebase {

namespace {

// Rethrows to inspect the type: a ChannelError becomes a FirebaseFirestoreException with the same
// code and message, and any other error is passed on unchanged.
std::exception_ptr asFirestoreError(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const engine::ChannelError& e) {
        return std::make_exception_ptr(FirebaseFirestoreException(e.code(), e.message()));
    } catch (...) {
        return error;
    }
}

// Opens a fresh method channel for each call and discards the reply, so callers learn only success
// or a FirebaseFirestoreException.
engine::Future<void> invokeFirestore(std::string method, engine::ValueMap arguments) {
    engine::MethodChannel channel(firebaseMessenger(), engine::channels::kCloudFirestore);
    try {
        co_await channel.invoke(method, engine::Value(std::move(arguments)));
    } catch (const engine::ChannelError& error) {
        throw FirebaseFirestoreException(error.code(), error.message());
    }
}

// Text after the last slash: "listings/abc/reports" gives "reports", a path without a slash is
// returned whole, and a trailing slash gives "".
std::string lastSegment(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Text before the last slash: "listings/abc/reports" gives "listings/abc", while "listings" gives
// "", the root parent that Query expects.
std::string parentOf(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

DocumentReference::DocumentReference(std::string appName, std::string path)
    : appName_(std::move(appName)), path_(std::move(path)) {}

std::string DocumentReference::id() const {
    return lastSegment(path_);
}

// Joins with one slash, so document "listings/abc" and "reports" give "listings/abc/reports".
CollectionReference DocumentReference::collection(const std::string& collectionPath) const {
    return CollectionReference(appName_, path_ + "/" + collectionPath);
}

// The map is sent as is; unlike set, no server-time-stamp sentinel is recognised here.
engine::Future<void> DocumentReference::update(engine::ValueMap data) const {
    engine::ValueMap arguments;
    arguments["appName"] = appName_;
    arguments["path"] = path_;
    arguments["data"] = std::move(data);
    return invokeFirestore("update", std::move(arguments));
}

// Sentinel fields are sent only by key. For example {"name": "x", "createdAt": serverTimestamp()}
// sends data {"name": "x"} and serverTimestamps ["createdAt"].
engine::Future<void> DocumentReference::set(DocumentData data) const {
    engine::ValueMap fields;
    engine::ValueList stamps;
    for (auto& [key, value] : data) {
        if (value.isServerTimestamp()) {
            stamps.emplace_back(key);
        } else {
            fields.emplace(key, value.value());
        }
    }
    engine::ValueMap arguments;
    arguments["appName"] = appName_;
    arguments["path"] = path_;
    arguments["data"] = std::move(fields);
    arguments["serverTimestamps"] = std::move(stamps);
    return invokeFirestore("set", std::move(arguments));
}

QueryDocumentSnapshot::QueryDocumentSnapshot(std::string appName, std::string path,
                                             engine::ValueMap data)
    : reference_(std::move(appName), std::move(path)), data_(std::move(data)) {}

const engine::Value& QueryDocumentSnapshot::get(const std::string& field) const {
    // A function-local static, so the reference returned for a missing field stays valid after the
    // snapshot is gone; callers see a default-constructed value.
    static const engine::Value absent;
    auto it = data_.find(field);
    return it == data_.end() ? absent : it->second;
}

Query::Query(std::string appName, std::string parent, std::string collectionId)
    : appName_(std::move(appName)),
      parent_(std::move(parent)),
      collectionId_(std::move(collectionId)) {}

Query Query::whereEqualTo(const std::string& field, engine::Value value) const {
    // Copies the query and leaves the original untouched, so chained calls build up filters one at
    // a time.
    Query next = *this;
    next.filters_.push_back({field, "==", std::move(value)});
    return next;
}

Query Query::whereArrayContains(const std::string& field, engine::Value value) const {
    Query next = *this;
    next.filters_.push_back({field, "array-contains", std::move(value)});
    return next;
}

// Nothing is subscribed until the returned stream is listened to; each plug-in event becomes one
// snapshot.
engine::Stream<QuerySnapshot> Query::snapshots() const {
    engine::ValueList filters;
    for (const auto& filter : filters_) {
        filters.push_back(
            engine::ValueMap{{"field", filter.field}, {"op", filter.op}, {"value", filter.value}});
    }
    engine::ValueMap arguments{{"appName", appName_},
                               {"parent", parent_},
                               {"collectionId", collectionId_},
                               {"filters", std::move(filters)}};
    engine::EventChannel channel(firebaseMessenger(), engine::channels::kCloudFirestoreSnapshots);
    engine::Stream<engine::Value> events = channel.receive(engine::Value(std::move(arguments)));

    engine::StreamController<QuerySnapshot> out;
    // Shared because the listen and cancel callbacks are separate copies and must both reach the
    // same upstream subscription.
    auto upstream = std::make_shared<engine::Subscription>();
    std::string appName = appName_;
    out.setOnListen([out, upstream, events, appName] {
        *upstream = events.listen(
            [out, appName](const engine::Value& value) {
                QuerySnapshot snapshot;
                // An event without a docs list still yields a snapshot, an empty one; a document
                // without a data map gets an empty map.
                if (value["docs"].isList()) {
                    for (const auto& doc : value["docs"].asList()) {
                        snapshot.docs.emplace_back(
                            appName, doc.stringOr("path"),
                            doc["data"].isMap() ? doc["data"].asMap() : engine::ValueMap{});
                    }
                }
                out.add(std::move(snapshot));
            },
            [out](std::exception_ptr error) { out.addError(asFirestoreError(error)); },
            [out] { out.close(); });
    });
    out.setOnCancel([upstream] { return upstream->cancel(); });
    return out.stream();
}

// Base classes are initialised before members, so parentOf and lastSegment read path before it is
// moved: "listings/abc/reports" gives parent "listings/abc" and id "reports".
CollectionReference::CollectionReference(std::string appName, std::string path)
    : Query(appName, parentOf(path), lastSegment(path)), path_(std::move(path)) {}

DocumentReference CollectionReference::doc(const std::string& documentPath) const {
    return DocumentReference(appName_, path_ + "/" + documentPath);
}

FirebaseFirestore& FirebaseFirestore::instance() {
    // One client per app name, created on first request and kept for the life of the process;
    // unique_ptr keeps the returned references valid as the map grows.
    static std::map<std::string, std::unique_ptr<FirebaseFirestore>> table;
    std::string name = FirebaseApp::instance().name();
    auto it = table.find(name);
    if (it == table.end()) {
        it = table.emplace(name, std::unique_ptr<FirebaseFirestore>(new FirebaseFirestore(name)))
                 .first;
    }
    return *it->second;
}

// Not cached: each call returns a new value, which holds only the app name.
FirebaseFirestore FirebaseFirestore::instanceFor(const FirebaseApp& app) {
    return FirebaseFirestore(app.name());
}

// The path is taken from the root, so a nested path like "listings/abc/reports" is split by
// CollectionReference.
CollectionReference FirebaseFirestore::collection(const std::string& collectionPath) const {
    return CollectionReference(appName_, collectionPath);
}

DocumentReference FirebaseFirestore::doc(const std::string& documentPath) const {
    return DocumentReference(appName_, documentPath);
}

}  // namespace veltrakin::app::firebase
