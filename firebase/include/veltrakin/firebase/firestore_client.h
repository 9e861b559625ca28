// Cloud Firestore over gRPC (google.firestore.v1 Listen and Commit). One
// Listen stream carries every live query; it waits for the stored session
// to be restored (or found absent), reopens with the new token when the user
// or the token changes, and after a dropped stream reconnects with backoff
// and each query's resume token. Results arrive on the application's loop.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ve/async/future.h"
#include "ve/async/scheduler.h"
#include "ve/async/stream.h"
#include "veltrakin/firebase/firestore_types.h"

namespace fbclient {

class AuthClient;

class FirestoreClient {
  public:
    // `auth` may be null (no signed-in user is ever sent); it must outlive the client.
    FirestoreClient(std::string projectId, FirestoreSettings settings, AuthClient* auth,
                    ve::Scheduler& loop);
    ~FirestoreClient();  // cancels its calls and waits for them to end
    FirestoreClient(const FirestoreClient&) = delete;
    FirestoreClient& operator=(const FirestoreClient&) = delete;

    // The first full result, then one snapshot per consistent change. A
    // permanent failure arrives once as FirestoreError, then the stream ends.
    ve::Stream<QuerySnapshot> listen(QuerySpec query);

    // Changes the given fields of an existing document; "not-found" when it is missing.
    ve::Future<void> update(std::string path, ve::ValueMap fields);
    // Replaces the document; each field named in `serverTimestamps` gets the
    // commit time of the service.
    ve::Future<void> set(std::string path, ve::ValueMap fields,
                         std::vector<std::string> serverTimestamps);

    // Backoff after a dropped Listen stream: first delay, growth, ceiling.
    static constexpr int kInitialBackoffMs = 1000;
    static constexpr double kBackoffFactor = 1.5;
    static constexpr int kMaxBackoffMs = 60000;

    class Impl;

  private:
    std::shared_ptr<Impl> impl_;
};

}  // namespace fbclient
