// The Cloud Firestore plug-in. Every call names its app ("appName",
// "[DEFAULT]" when absent); failures answer ChannelError with the canonical
// lower-case code ("permission-denied", "not-found", …).
//
// Method channel "veltrakin/cloud_firestore":
//   "update" {"path", "data"} → null (fails "not-found" on a missing document)
//   "set" {"path", "data", "serverTimestamps": [field, …]} → null
// Event channel "veltrakin/cloud_firestore/snapshots"
//   {"parent", "collectionId", "filters": [{"field", "op": "==" | "array-contains", "value"}]}
//   → {"docs": [{"id", "path", "data"}, …]} per snapshot; a permanent
//   failure arrives once as an error, then the stream ends.
#pragma once

#include "ve/channels/messenger.h"

namespace veltrakin::plugins {

class CloudFirestorePlugin {
  public:
    explicit CloudFirestorePlugin(ve::Messenger& messenger);
    ~CloudFirestorePlugin();
    CloudFirestorePlugin(const CloudFirestorePlugin&) = delete;
    CloudFirestorePlugin& operator=(const CloudFirestorePlugin&) = delete;

  private:
    ve::Future<ve::Value> handle(std::string method, ve::Value arguments);

    ve::Messenger& messenger_;
};

}  // namespace veltrakin::plugins
