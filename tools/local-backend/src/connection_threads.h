#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

#include <httplib.h>

namespace veltrakin::backend {

// Serves each connection on a thread of its own, up to `limit` at once
// (further connections wait for a thread to finish). With the library's small
// fixed pool a handful of clients that send their request head slowly hold up
// every other client; here they only hold their own thread.
class ConnectionThreads final : public httplib::TaskQueue {
  public:
    explicit ConnectionThreads(std::size_t limit) : limit_(limit) {}
    void enqueue(std::function<void()> task) override;
    // Returns once every task taken has run.
    void shutdown() override;

  private:
    void serve(std::function<void()> task);

    const std::size_t limit_;
    std::mutex mutex_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> waiting_;
    std::size_t running_ = 0;
};

}  // namespace veltrakin::backend
