#include "connection_threads.h"

#include <thread>

namespace veltrakin::backend {

void ConnectionThreads::enqueue(std::function<void()> task) {
    std::lock_guard lock(mutex_);
    if (running_ >= limit_) {
        waiting_.push_back(std::move(task));
        return;
    }
    ++running_;
    std::thread([this, task = std::move(task)]() mutable { serve(std::move(task)); }).detach();
}

void ConnectionThreads::serve(std::function<void()> task) {
    for (;;) {
        task();
        std::lock_guard lock(mutex_);
        if (waiting_.empty()) {
            // The last touch of this object: shutdown() may return as soon as
            // the lock is released.
            --running_;
            idle_.notify_all();
            return;
        }
        task = std::move(waiting_.front());
        waiting_.pop_front();
    }
}

void ConnectionThreads::shutdown() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return running_ == 0; });
}

}  // namespace veltrakin::backend
