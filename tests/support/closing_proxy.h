#pragma once

// A loopback TCP proxy in front of one of the back end's REST ports that loses
// what the tests tell it to:
//
//   veltrakin::testing::ClosingProxy proxy(backend.functions());
//   proxy.dropAnswers(2, "/createListing");  // the next two: done, but unanswered
//   proxy.refuse("/token");                  // closed before the back end sees them
//   env FUNCTIONS_EMULATOR_HOST = proxy.address();
//
// A dropped answer: the request reaches the back end, which does what it asks
// and begins its answer; the proxy then closes the client's connection before
// any byte of that answer reaches it. Everything else passes unchanged.
//
// Link the CMake target veltrakin_test_support.

#include <atomic>
#include <list>
#include <mutex>
#include <string>
#include <thread>

namespace veltrakin::testing {

class ClosingProxy {
  public:
    // upstream: "127.0.0.1:<port>".
    explicit ClosingProxy(const std::string& upstream);
    ~ClosingProxy();
    ClosingProxy(const ClosingProxy&) = delete;
    ClosingProxy& operator=(const ClosingProxy&) = delete;

    // "127.0.0.1:<port>" to point a client at.
    std::string address() const;

    // The answers of the next `count` requests whose head holds `match` are
    // dropped (on a kept-alive connection too).
    void dropAnswers(int count, std::string match);
    // Every connection whose request holds `match` is closed before the
    // request is complete at the back end, until `refuse("")`.
    void refuse(std::string match);
    // Answers dropped and connections refused so far.
    int dropped() const { return dropped_; }
    int refused() const { return refused_; }

  private:
    void acceptLoop();
    void relay(int client);
    // Whether the connection whose request so far is `request` has its
    // answer dropped (one of the drops left is then used), or is refused.
    bool takesDrop(const std::string& request);
    bool isRefused(const std::string& request);

    int listener_ = -1;
    int port_ = 0;
    std::string upstreamHost_;
    int upstreamPort_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> dropped_{0};
    std::atomic<int> refused_{0};
    std::mutex mutex_;
    int drops_ = 0;
    std::string dropMatch_;
    std::string refuseMatch_;
    std::list<std::thread> relays_;
    std::thread acceptor_;
};

}  // namespace veltrakin::testing
