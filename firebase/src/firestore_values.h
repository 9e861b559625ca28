// Firestore's typed values and the channel values they travel as.
#pragma once

#include <string>

#include "google/firestore/v1/document.pb.h"
#include "veltrakin/firebase/firestore_types.h"

namespace veltrakin::firebase {

google::firestore::v1::Value toProto(const engine::Value& value);
engine::Value fromProto(const google::firestore::v1::Value& value);

// "projects/<p>/databases/(default)"
std::string databaseName(const std::string& projectId);
// A document from the service, with its path relative to the database root.
DocumentData documentFrom(const google::firestore::v1::Document& document);

}  // namespace veltrakin::firebase
