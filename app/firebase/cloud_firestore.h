// The application's Cloud Firestore client, over the Firestore plug-in's
// channels: collection and document references, equality and array-contains
// queries, live query snapshots, document updates and sets with the server
// time stamp.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/firebase/firebase_core.h"
#include "app/firebase/firebase_exception.h"
#include "veltrakin/engine/async/future.h"
#include "veltrakin/engine/async/stream.h"
#include "veltrakin/engine/channels/value.h"

namespace veltrakin::app::firebase {

// A Firestore time stamp: seconds and nanoseconds since the epoch.
using Timestamp = engine::Timestamp;

// A Firestore failure with its canonical lower-case code
// ("permission-denied", "not-found", "unavailable", …).
class FirebaseFirestoreException : public FirebaseException {
  public:
    FirebaseFirestoreException(std::string code, std::string message)
        : FirebaseException("cloud_firestore", std::move(code), std::move(message)) {}
};

// A value to write: a plain value or the server-time-stamp sentinel.
class FieldValue {
  public:
    template <typename T>
    FieldValue(T value) : value_(engine::Value(std::move(value))) {}
    static FieldValue serverTimestamp() {
        FieldValue sentinel(nullptr);
        sentinel.serverTimestamp_ = true;
        return sentinel;
    }
    bool isServerTimestamp() const { return serverTimestamp_; }
    const engine::Value& value() const { return value_; }

  private:
    engine::Value value_;
    bool serverTimestamp_ = false;
};

using DocumentData = std::map<std::string, FieldValue>;

class CollectionReference;

class DocumentReference {
  public:
    DocumentReference(std::string appName, std::string path);
    const std::string& path() const { return path_; }
    std::string id() const;
    CollectionReference collection(const std::string& collectionPath) const;

    // Changes the given fields; fails "not-found" when the document is missing.
    engine::Future<void> update(engine::ValueMap data) const;
    // Replaces the document with the data; sentinel fields get the server's time.
    engine::Future<void> set(DocumentData data) const;

  private:
    std::string appName_;
    std::string path_;
};

class QueryDocumentSnapshot {
  public:
    QueryDocumentSnapshot(std::string appName, std::string path, engine::ValueMap data);
    std::string id() const { return reference_.id(); }
    const DocumentReference& reference() const { return reference_; }
    const engine::ValueMap& data() const { return data_; }
    const engine::Value& get(const std::string& field) const;

  private:
    DocumentReference reference_;
    engine::ValueMap data_;
};

struct QuerySnapshot {
    std::vector<QueryDocumentSnapshot> docs;
    std::size_t size() const { return docs.size(); }
};

class Query {
  public:
    Query whereEqualTo(const std::string& field, engine::Value value) const;
    Query whereArrayContains(const std::string& field, engine::Value value) const;
    // The first full result, then one snapshot per change (metadata-only
    // changes are not reported). A failure arrives as a
    // FirebaseFirestoreException, after which the stream ends.
    engine::Stream<QuerySnapshot> snapshots() const;

  protected:
    struct Filter {
        std::string field;
        std::string op;
        engine::Value value;
    };
    Query(std::string appName, std::string parent, std::string collectionId);

    std::string appName_;
    std::string parent_;  // the parent document's path, "" at the root
    std::string collectionId_;
    std::vector<Filter> filters_;
};

class CollectionReference : public Query {
  public:
    CollectionReference(std::string appName, std::string path);
    const std::string& path() const { return path_; }
    const std::string& id() const { return collectionId_; }
    DocumentReference doc(const std::string& documentPath) const;

  private:
    std::string path_;
};

class FirebaseFirestore {
  public:
    static FirebaseFirestore& instance();
    static FirebaseFirestore instanceFor(const FirebaseApp& app);

    // "listings", or a nested path such as "listings/abc/reports".
    CollectionReference collection(const std::string& collectionPath) const;
    DocumentReference doc(const std::string& documentPath) const;

  private:
    explicit FirebaseFirestore(std::string appName) : appName_(std::move(appName)) {}
    std::string appName_;
};

}  // namespace veltrakin::app::firebase
