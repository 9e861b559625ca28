// Cloud Firestore over gRPC (google.firestore.v1 Listen and Commit). One
// Listen stream carries every live query; it waits for the stored session
// to be restored (or found absent), reopens with the new token when the user
// or the token changes, and after a dropped stream reconnects with backoff
// and each query's resume token. Results arrive on the application's loop.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "veltrakin/engine/async/future.h"
#include "veltrakin/engine/async/scheduler.h"
#include "veltrakin/engine/async/stream.h"
#include "veltrakin/firebase/firestore_types.h"

namespace veltrakin::firebase {

class AuthClient;

// Where the Firestore client takes its bearer token from.
class TokenProvider {
  public:
    virtual ~TokenProvider() = default;
    // Completes once the stored session is restored or found absent.
    virtual engine::Future<void> ready() = 0;
    // The token to send, or none (signed out).
    virtual engine::Future<std::optional<std::string>> token(bool forceRefresh) = 0;
    // One event per change of user or token after the current one.
    virtual engine::Stream<int> changes() = 0;
};

// The signed-in user's ID token from the Authentication client (which must
// outlive the provider).
std::shared_ptr<TokenProvider> idTokenProvider(AuthClient& auth);
// A fixed token ("owner" for a local back end's rule-free access in tests).
std::shared_ptr<TokenProvider> fixedTokenProvider(std::string token);

class FirestoreClient {
  public:
    // `tokens` may be null: no token is ever sent.
    FirestoreClient(std::string projectId, FirestoreSettings settings,
                    std::shared_ptr<TokenProvider> tokens, engine::Scheduler& loop);
    ~FirestoreClient();  // cancels its calls and waits for them to end
    FirestoreClient(const FirestoreClient&) = delete;
    FirestoreClient& operator=(const FirestoreClient&) = delete;

    // The first full result, then one snapshot per consistent change. A
    // permanent failure arrives once as FirestoreError, then the stream ends.
    engine::Stream<QuerySnapshot> listen(QuerySpec query);

    // Changes the given fields of an existing document; "not-found" when it is missing.
    engine::Future<void> update(std::string path, engine::ValueMap fields);
    // Replaces the document; each field named in `serverTimestamps` gets the
    // commit time of the service.
    engine::Future<void> set(std::string path, engine::ValueMap fields,
                             std::vector<std::string> serverTimestamps);

    // Backoff after a dropped Listen stream: first delay, growth, ceiling.
    static constexpr int kInitialBackoffMs = 1000;
    static constexpr double kBackoffFactor = 1.5;
    static constexpr int kMaxBackoffMs = 60000;

    class Impl;

  private:
    std::shared_ptr<Impl> impl_;
};

}  // namespace veltrakin::firebase
