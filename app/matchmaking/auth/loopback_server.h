// The loopback HTTP server of the desktop sign-in: 127.0.0.1 on a port the
// system picks, one request per connection, a bounded request head, and
// answers that are written out before the connection closes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "veltrakin/engine/async/future.h"
#include "veltrakin/engine/async/stream.h"

class QTcpServer;

namespace veltrakin::matchmaking {

class LoopbackRequest {
  public:
    virtual ~LoopbackRequest() = default;
    virtual const std::string& method() const = 0;
    // The request target as sent: path and query.
    virtual const std::string& uri() const = 0;
    // Answers with the status and an HTML text; completes once the answer is
    // written and the connection closed (or gone).
    virtual engine::Future<void> respond(int status, std::string html) = 0;
};

class LoopbackServer {
  public:
    virtual ~LoopbackServer() = default;
    // Single subscription; ends when the server closes.
    virtual engine::Stream<std::shared_ptr<LoopbackRequest>> requests() = 0;
    virtual std::uint16_t port() const = 0;
    // Stops listening and drops every open connection. The first call
    // starts the close; every call returns that same pending close.
    virtual engine::Future<void> close() = 0;
};

class IoLoopbackServer : public LoopbackServer {
  public:
    // A request head (request line and headers) longer than this is refused.
    static constexpr std::size_t kMaxRequestHead = 8192;

    // Binds 127.0.0.1 on port 0; fails when the system refuses.
    static engine::Future<std::shared_ptr<LoopbackServer>> bind();

    IoLoopbackServer();
    ~IoLoopbackServer() override;

    engine::Stream<std::shared_ptr<LoopbackRequest>> requests() override;
    std::uint16_t port() const override;
    engine::Future<void> close() override;

  private:
    struct Impl;
    std::shared_ptr<Impl> inner_;
    std::optional<engine::Future<void>> closing_;
};

}  // namespace veltrakin::matchmaking
