// What the Firestore client reads and writes: query descriptions, documents
// with typed values, and the connection settings.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "veltrakin/engine/channels/value.h"

namespace veltrakin::firebase {

struct FieldFilter {
    enum class Op { equal, arrayContains };
    std::string field;
    Op op = Op::equal;
    engine::Value value;
    bool operator==(const FieldFilter&) const = default;
};

// A collection query: the collection `collectionId` under the document
// `parent` ("" for the database root, "listings/abc" for a sub-collection).
struct QuerySpec {
    std::string parent;
    std::string collectionId;
    std::vector<FieldFilter> filters;
    bool operator==(const QuerySpec&) const = default;
};

struct DocumentData {
    std::string path;  // relative to the database root: "listings/abc"
    std::string id;    // the last segment: "abc"
    engine::ValueMap fields;
    engine::Timestamp updateTime;
    bool operator==(const DocumentData&) const = default;
};

// A document, once read, is never changed: snapshots share it.
using SharedDocument = std::shared_ptr<const DocumentData>;

struct QuerySnapshot {
    // Ordered by document path. A document that did not change since the
    // last snapshot is the same object as in it.
    std::vector<SharedDocument> docs;
};

struct FirestoreSettings {
    std::string host;  // "host:port"
    bool ssl = true;
    // PEM roots to trust instead of the system's (tests with their own authority).
    std::string rootCertificates;
    // A listener's call waits for the connection while it is not up (the
    // channel tries again on its own); off, it ends at once then, as tests of
    // a call's end against a refused port want.
    bool listenWaitsForConnection = true;

    // The hosted service, or FIRESTORE_EMULATOR_HOST in plaintext when set.
    static FirestoreSettings fromEnvironment();
};

// The lower-case canonical name of a gRPC status code ("permission-denied").
std::string canonicalCode(int grpcStatusCode);

}  // namespace veltrakin::firebase
