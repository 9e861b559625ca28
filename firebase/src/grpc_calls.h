// The gRPC calls of the Firestore client on gRPC's own threads. Every answer
// is handed to the application's loop with Scheduler::postFromAnyThread; the
// loop side decides, the calls only carry messages.
#pragma once

#include <grpcpp/grpcpp.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "google/firestore/v1/firestore.grpc.pb.h"
#include "veltrakin/engine/async/scheduler.h"

namespace veltrakin::firebase {

using Metadata = std::vector<std::pair<std::string, std::string>>;

// Counts the calls in flight so the client can cancel them and wait for
// gRPC to let go before it is destroyed.
class CallTracker {
  public:
    void add(grpc::ClientContext* context);
    // Runs `last` (a call's final post to the loop, or its freeing), then
    // forgets the context, both under the lock: a shutdown on the loop
    // cannot cancel a context that has been freed.
    void finish(grpc::ClientContext* context, const std::function<void()>& last);
    void cancelAllAndWait();

  private:
    std::mutex mutex_;
    std::condition_variable idle_;
    std::set<grpc::ClientContext*> live_;
};

// One Listen stream. The loop side owns it: it starts it, writes to it,
// cancels it, and frees it once the done handler's post has reached the
// loop (or, after cancelAllAndWait, whenever it likes). gRPC's threads only
// post the messages and the final status; after that post they no longer
// touch the call.
class ListenCall : public grpc::ClientBidiReactor<google::firestore::v1::ListenRequest,
                                                  google::firestore::v1::ListenResponse> {
  public:
    using OnMessage = std::function<void(google::firestore::v1::ListenResponse)>;
    using DoneHandler = std::function<void(grpc::Status)>;

    static std::unique_ptr<ListenCall> start(google::firestore::v1::Firestore::Stub& stub,
                                             const Metadata& metadata,
                                             std::shared_ptr<CallTracker> tracker,
                                             OnMessage onMessage, DoneHandler onDone);
    ListenCall(const ListenCall&) = delete;
    ListenCall& operator=(const ListenCall&) = delete;

    // Writes after the stream has ended are dropped.
    void write(google::firestore::v1::ListenRequest request);
    void cancel();

  private:
    ListenCall(std::shared_ptr<CallTracker> tracker, OnMessage onMessage, DoneHandler onDone);
    void OnReadDone(bool ok) override;
    void OnWriteDone(bool ok) override;
    void OnDone(const grpc::Status& status) override;
    void writeNextLocked();

    grpc::ClientContext context_;
    std::shared_ptr<CallTracker> tracker_;
    OnMessage onMessage_;
    DoneHandler onDone_;
    google::firestore::v1::ListenResponse incoming_;
    std::mutex mutex_;
    std::deque<google::firestore::v1::ListenRequest> outgoing_;
    bool writing_ = false;
    // The stream has ended: nothing more is written.
    bool ended_ = false;
};

// One Commit; `onDone` gets the status on gRPC's thread.
void startCommit(google::firestore::v1::Firestore::Stub& stub, const Metadata& metadata,
                 std::shared_ptr<CallTracker> tracker, google::firestore::v1::CommitRequest request,
                 std::function<void(grpc::Status)> onDone);

}  // namespace veltrakin::firebase
