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

#include "veltrakin/engine/channels/messenger.h"

namespace veltrakin::plugins {

class CloudFirestorePlugin {
  public:
    explicit CloudFirestorePlugin(engine::Messenger& messenger);
    ~CloudFirestorePlugin();
    CloudFirestorePlugin(const CloudFirestorePlugin&) = delete;
    CloudFirestorePlugin& operator=(const CloudFirestorePlugin&) = delete;

  private:
    engine::Future<engine::Value> handle(std::string method, engine::Value arguments);

    engine::Messenger& messenger_;
};

}  // namespace veltrakin::plugins
