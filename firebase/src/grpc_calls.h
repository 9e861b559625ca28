// The gRPC calls of the Firestore client on a completion queue served by
// one thread. Every answer is handed to the application's loop with
// Scheduler::postFromAnyThread; the loop side decides, the calls only carry
// messages. (gRPC's callback interface passes each completion between
// threads of its own: a commit's round trip took about 1.6 times as long.)
#pragma once

#include <grpcpp/grpcpp.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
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

// A completion queue and the thread that serves it: each completion runs
// its tag's handler there. It ends after every call on it has ended.
class CallQueue {
  public:
    // The queue every client of this process shares, made when none holds
    // it: one thread for all their calls, and fewer threads polling
    // gRPC's sockets (each extra one may take a socket's event and have to
    // wake the queue's thread).
    static std::shared_ptr<CallQueue> shared();

    CallQueue();
    ~CallQueue();
    CallQueue(const CallQueue&) = delete;
    CallQueue& operator=(const CallQueue&) = delete;

    grpc::CompletionQueue* cq() { return &cq_; }

    // What a completion queue hands back: one operation of a call.
    class Tag {
      public:
        virtual void done(bool ok) = 0;

      protected:
        ~Tag() = default;
    };

  private:
    grpc::CompletionQueue cq_;
    std::thread thread_;
};

// One Listen stream. The loop side owns it: it starts it, writes to it,
// cancels it, and frees it once the done handler's post has reached the
// loop (or, after cancelAllAndWait, whenever it likes). The queue's thread
// only posts the messages and the final status; after that post it no
// longer touches the call.
class ListenCall {
  public:
    using OnMessage = std::function<void(google::firestore::v1::ListenResponse)>;
    using DoneHandler = std::function<void(grpc::Status)>;

    static std::unique_ptr<ListenCall> start(google::firestore::v1::Firestore::Stub& stub,
                                             CallQueue& queue, const Metadata& metadata,
                                             std::shared_ptr<CallTracker> tracker,
                                             OnMessage onMessage, DoneHandler onDone,
                                             bool waitForConnection = true);
    ListenCall(const ListenCall&) = delete;
    ListenCall& operator=(const ListenCall&) = delete;

    // Writes after the stream has ended are dropped.
    void write(google::firestore::v1::ListenRequest request);
    void cancel();

  private:
    class Step final : public CallQueue::Tag {
      public:
        Step(ListenCall* call, void (ListenCall::*handler)(bool))
            : call_(call), handler_(handler) {}
        void done(bool ok) override { (call_->*handler_)(ok); }

      private:
        ListenCall* call_;
        void (ListenCall::*handler_)(bool);
    };

    ListenCall(std::shared_ptr<CallTracker> tracker, OnMessage onMessage, DoneHandler onDone);
    void onStarted(bool ok);
    void onRead(bool ok);
    void onWritten(bool ok);
    void onFinished(bool ok);
    void writeNextLocked();
    // Asks for the status once nothing else is outstanding.
    void finishWhenIdleLocked();

    grpc::ClientContext context_;
    std::shared_ptr<CallTracker> tracker_;
    OnMessage onMessage_;
    DoneHandler onDone_;
    std::unique_ptr<grpc::ClientAsyncReaderWriter<google::firestore::v1::ListenRequest,
                                                  google::firestore::v1::ListenResponse>>
        stream_;
    Step started_{this, &ListenCall::onStarted};
    Step read_{this, &ListenCall::onRead};
    Step written_{this, &ListenCall::onWritten};
    Step finished_{this, &ListenCall::onFinished};
    google::firestore::v1::ListenResponse incoming_;
    grpc::Status status_;
    std::mutex mutex_;
    std::deque<google::firestore::v1::ListenRequest> outgoing_;
    bool open_ = false;     // the call has started: writes may go
    bool reading_ = false;  // a read is outstanding
    bool writing_ = false;  // a write is outstanding
    // The stream has ended: nothing more is written, and the status is
    // asked for once the last write is back.
    bool ended_ = false;
    bool finishing_ = false;
};

// One Commit; `onDone` gets the status on the queue's thread.
void startCommit(google::firestore::v1::Firestore::Stub& stub, CallQueue& queue,
                 const Metadata& metadata, std::shared_ptr<CallTracker> tracker,
                 google::firestore::v1::CommitRequest request,
                 std::function<void(grpc::Status)> onDone);

}  // namespace veltrakin::firebase
