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

ListenCall::ListenCall(std::shared_ptr<CallTracker> tracker, OnMessage onMessage,
                       DoneHandler onDone)
    : tracker_(std::move(tracker)), onMessage_(std::move(onMessage)), onDone_(std::move(onDone)) {}

std::unique_ptr<ListenCall> ListenCall::start(fv1::Firestore::Stub& stub, const Metadata& metadata,
                                              std::shared_ptr<CallTracker> tracker,
                                              OnMessage onMessage, DoneHandler onDone) {
    std::unique_ptr<ListenCall> call(
        new ListenCall(std::move(tracker), std::move(onMessage), std::move(onDone)));
    for (const auto& [key, value] : metadata) {
        call->context_.AddMetadata(key, value);
    }
    call->tracker_->add(&call->context_);
    stub.async()->Listen(&call->context_, call.get());
    // Writes start from the loop, outside gRPC's reactions: the hold keeps
    // the call from finishing until the stream's end has stopped them.
    call->AddHold();
    call->StartRead(&call->incoming_);
    call->StartCall();
    return call;
}

void ListenCall::write(fv1::ListenRequest request) {
    std::lock_guard lock(mutex_);
    if (ended_) {
        return;
    }
    outgoing_.push_back(std::move(request));
    if (!writing_) {
        writeNextLocked();
    }
}

void ListenCall::writeNextLocked() {
    if (outgoing_.empty() || ended_) {
        writing_ = false;
        return;
    }
    writing_ = true;
    StartWrite(&outgoing_.front());
}

void ListenCall::cancel() {
    context_.TryCancel();
}

void ListenCall::OnReadDone(bool ok) {
    if (ok) {
        onMessage_(std::move(incoming_));
        incoming_.Clear();
        StartRead(&incoming_);
        return;
    }
    // The stream has ended (the status follows in OnDone): no write starts
    // after this, so the hold can go.
    {
        std::lock_guard lock(mutex_);
        ended_ = true;
    }
    RemoveHold();
}

void ListenCall::OnWriteDone(bool ok) {
    std::lock_guard lock(mutex_);
    outgoing_.pop_front();
    if (!ok) {
        // The stream is broken; its read ends too.
        writing_ = false;
        return;
    }
    writeNextLocked();
}

void ListenCall::OnDone(const grpc::Status& status) {
    // gRPC's last use of the call. Once the done handler has posted, the
    // loop may free the call at any moment: nothing of it is touched after.
    DoneHandler onDone = std::move(onDone_);
    std::shared_ptr<CallTracker> tracker = tracker_;
    tracker->finish(&context_, [&onDone, &status] { onDone(status); });
}

namespace {

struct CommitCall {
    grpc::ClientContext context;
    fv1::CommitRequest request;
    fv1::CommitResponse response;
};

}  // namespace

void startCommit(fv1::Firestore::Stub& stub, const Metadata& metadata,
                 std::shared_ptr<CallTracker> tracker, fv1::CommitRequest request,
                 std::function<void(grpc::Status)> onDone) {
    auto call = std::make_shared<CommitCall>();
    call->request = std::move(request);
    for (const auto& [key, value] : metadata) {
        call->context.AddMetadata(key, value);
    }
    grpc::ClientContext* context = &call->context;
    tracker->add(context);
    // The call goes before the tracker lets go of it, and under its lock (a
    // shutdown does not cancel a freed context). Its context holds a
    // reference to the channel: once the tracker has let go, the client may
    // drop its own, and the last one must not go here on gRPC's thread,
    // because the channel's end stops and joins the threads that run these
    // callbacks.
    stub.async()->Commit(
        context, &call->request, &call->response,
        [call, context, tracker, onDone = std::move(onDone)](grpc::Status status) mutable {
            onDone(status);
            tracker->finish(context, [&call] { call.reset(); });
        });
}

}  // namespace veltrakin::firebase
