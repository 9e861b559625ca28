#include "grpc_calls.h"

namespace veltrakin::firebase {

namespace fv1 = google::firestore::v1;

void CallTracker::add(grpc::ClientContext* context) {
    std::lock_guard lock(mutex_);
    live_.insert(context);
}

void CallTracker::finish(grpc::ClientContext* context, const std::function<void()>& last) {
    std::lock_guard lock(mutex_);
    last();
    live_.erase(context);
    idle_.notify_all();
}

void CallTracker::cancelAllAndWait() {
    std::unique_lock lock(mutex_);
    for (auto* context : live_) {
        context->TryCancel();
    }
    idle_.wait(lock, [this] { return live_.empty(); });
}

CallQueue::CallQueue()
    : thread_([this] {
          void* tag = nullptr;
          bool ok = false;
          while (cq_.Next(&tag, &ok)) {
              static_cast<Tag*>(tag)->done(ok);
          }
      }) {}

std::shared_ptr<CallQueue> CallQueue::shared() {
    static std::mutex mutex;
    static std::weak_ptr<CallQueue> current;
    std::lock_guard lock(mutex);
    auto queue = current.lock();
    if (queue == nullptr) {
        queue = std::make_shared<CallQueue>();
        current = queue;
    }
    return queue;
}

CallQueue::~CallQueue() {
    cq_.Shutdown();
    thread_.join();
}

ListenCall::ListenCall(std::shared_ptr<CallTracker> tracker, OnMessage onMessage,
                       DoneHandler onDone)
    : tracker_(std::move(tracker)), onMessage_(std::move(onMessage)), onDone_(std::move(onDone)) {}

std::unique_ptr<ListenCall> ListenCall::start(fv1::Firestore::Stub& stub, CallQueue& queue,
                                              const Metadata& metadata,
                                              std::shared_ptr<CallTracker> tracker,
                                              OnMessage onMessage, DoneHandler onDone,
                                              bool waitForConnection) {
    std::unique_ptr<ListenCall> call(
        new ListenCall(std::move(tracker), std::move(onMessage), std::move(onDone)));
    for (const auto& [key, value] : metadata) {
        call->context_.AddMetadata(key, value);
    }
    // A listener waits for the connection (the channel tries again on its own
    // backoff, at most 5 s apart) rather than failing at once while it is
    // not up yet: a first connection slow or refused on a loaded machine
    // would otherwise end the stream and hold the first snapshot behind the
    // client's own, longer reconnection backoff.
    call->context_.set_wait_for_ready(waitForConnection);
    call->tracker_->add(&call->context_);
    std::lock_guard lock(call->mutex_);
    call->stream_ = stub.PrepareAsyncListen(&call->context_, queue.cq());
    call->stream_->StartCall(&call->started_);
    return call;
}

void ListenCall::write(fv1::ListenRequest request) {
    std::lock_guard lock(mutex_);
    if (ended_) {
        return;
    }
    outgoing_.push_back(std::move(request));
    if (open_ && !writing_) {
        writeNextLocked();
    }
}

void ListenCall::writeNextLocked() {
    if (outgoing_.empty() || ended_) {
        return;
    }
    writing_ = true;
    stream_->Write(outgoing_.front(), &written_);
}

void ListenCall::cancel() {
    context_.TryCancel();
}

void ListenCall::onStarted(bool ok) {
    std::lock_guard lock(mutex_);
    if (!ok) {
        ended_ = true;
        finishWhenIdleLocked();
        return;
    }
    open_ = true;
    reading_ = true;
    stream_->Read(&incoming_, &read_);
    writeNextLocked();
}

void ListenCall::onRead(bool ok) {
    if (ok) {
        onMessage_(std::move(incoming_));
        incoming_.Clear();
        std::lock_guard lock(mutex_);
        stream_->Read(&incoming_, &read_);
        return;
    }
    // The stream has ended (the status comes with Finish): no write starts
    // after this.
    std::lock_guard lock(mutex_);
    reading_ = false;
    ended_ = true;
    finishWhenIdleLocked();
}

void ListenCall::onWritten(bool ok) {
    std::lock_guard lock(mutex_);
    outgoing_.pop_front();
    writing_ = false;
    if (!ok) {
        ended_ = true;  // the stream is broken; its read ends too
    }
    if (ended_) {
        finishWhenIdleLocked();
        return;
    }
    writeNextLocked();
}

void ListenCall::finishWhenIdleLocked() {
    if (finishing_ || reading_ || writing_) {
        return;
    }
    finishing_ = true;
    stream_->Finish(&status_, &finished_);
}

void ListenCall::onFinished(bool) {
    // The queue's last use of the call. Once the done handler has posted,
    // the loop may free the call at any moment: nothing of it is touched
    // after.
    DoneHandler onDone = std::move(onDone_);
    grpc::Status status = status_;
    std::shared_ptr<CallTracker> tracker = tracker_;
    tracker->finish(&context_, [&onDone, &status] { onDone(status); });
}

namespace {

struct CommitCall final : CallQueue::Tag {
    grpc::ClientContext context;
    fv1::CommitResponse response;
    grpc::Status status;
    std::unique_ptr<grpc::ClientAsyncResponseReader<fv1::CommitResponse>> reader;
    std::shared_ptr<CallTracker> tracker;
    std::function<void(grpc::Status)> onDone;

    void done(bool) override {
        onDone(status);
        // The call goes before the tracker lets go of it, and under its
        // lock: a shutdown does not cancel a freed context.
        std::shared_ptr<CallTracker> keep = tracker;
        keep->finish(&context, [this] { delete this; });
    }
};

}  // namespace

void startCommit(fv1::Firestore::Stub& stub, CallQueue& queue, const Metadata& metadata,
                 std::shared_ptr<CallTracker> tracker, fv1::CommitRequest request,
                 std::function<void(grpc::Status)> onDone) {
    auto* call = new CommitCall;
    call->tracker = std::move(tracker);
    call->onDone = std::move(onDone);
    for (const auto& [key, value] : metadata) {
        call->context.AddMetadata(key, value);
    }
    call->tracker->add(&call->context);
    call->reader = stub.PrepareAsyncCommit(&call->context, request, queue.cq());
    call->reader->StartCall();
    call->reader->Finish(&call->response, &call->status, call);
}

}  // namespace veltrakin::firebase
