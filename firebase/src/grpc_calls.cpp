#include "grpc_calls.h"

namespace fbclient {

namespace fv1 = google::firestore::v1;

void CallTracker::add(grpc::ClientContext* context) {
    std::lock_guard lock(mutex_);
    live_.insert(context);
}

void CallTracker::remove(grpc::ClientContext* context) {
    std::lock_guard lock(mutex_);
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

ListenCall* ListenCall::start(fv1::Firestore::Stub& stub, const Metadata& metadata,
                              std::shared_ptr<CallTracker> tracker, OnMessage onMessage,
                              DoneHandler onDone) {
    auto* call = new ListenCall(std::move(tracker), std::move(onMessage), std::move(onDone));
    for (const auto& [key, value] : metadata) {
        call->context_.AddMetadata(key, value);
    }
    call->tracker_->add(&call->context_);
    stub.async()->Listen(&call->context_, call);
    call->StartRead(&call->incoming_);
    call->StartCall();
    return call;
}

void ListenCall::write(fv1::ListenRequest request) {
    std::lock_guard lock(mutex_);
    if (finished_) {
        return;
    }
    outgoing_.push_back(std::move(request));
    if (!writing_) {
        writeNextLocked();
    }
}

void ListenCall::writeNextLocked() {
    if (outgoing_.empty() || finished_) {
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
    if (!ok) {
        return;  // the status follows in OnDone
    }
    onMessage_(std::move(incoming_));
    incoming_.Clear();
    StartRead(&incoming_);
}

void ListenCall::OnWriteDone(bool ok) {
    std::lock_guard lock(mutex_);
    outgoing_.pop_front();
    if (!ok) {
        finished_ = true;
        writing_ = false;
        return;
    }
    writeNextLocked();
}

void ListenCall::OnDone(const grpc::Status& status) {
    {
        std::lock_guard lock(mutex_);
        finished_ = true;
    }
    onDone_(status);
    auto tracker = tracker_;
    auto* context = &context_;
    delete this;
    tracker->remove(context);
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
    tracker->add(&call->context);
    stub.async()->Commit(&call->context, &call->request, &call->response,
                         [call, tracker, onDone = std::move(onDone)](grpc::Status status) {
                             onDone(status);
                             tracker->remove(&call->context);
                         });
}

}  // namespace fbclient
