#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <utility>

#include <httplib.h>

#include "options.h"
#include "route_table.h"

namespace veltrakin::backend {

// An HTTP server (`Base` is httplib::Server or httplib::SSLServer) that reads
// each connection through a ConnectionStream, so that reading a request head
// has a deadline: a client that sends its head too slowly is answered 408 (or,
// before its request line ends, just closed), and its connection ends. Its
// listen queue holds a burst of connections (the library's holds five, and a
// client whose connection finds it full waits seconds for its next try).
template <class Base>
class DeadlineServer final : public Base {
  public:
    template <class... Args>
    explicit DeadlineServer(Args&&... args) : Base(std::forward<Args>(args)...) {
        serveOnOwnThreads();
    }
    void setHeadTimeout(std::chrono::milliseconds timeout) { headTimeout_ = timeout; }

  private:
    void serveOnOwnThreads();
    bool process_and_close_socket(int sock) override;

    std::chrono::milliseconds headTimeout_{10'000};
};

// A REST server on the given routes. `draining` is set once the back end
// stops: a request whose head arrives after that is refused; one read before
// it is still answered.
std::unique_ptr<httplib::Server> makeServer(const Options& options,
                                            const std::atomic<bool>& draining,
                                            std::shared_ptr<const RouteTable> routes);

}  // namespace veltrakin::backend
