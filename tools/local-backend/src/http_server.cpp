#include "http_server.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "connection_stream.h"
#include "connection_threads.h"
#include "http_util.h"

namespace veltrakin::backend {

namespace {

// Connections served at once on each REST port.
constexpr std::size_t kMaxConnections = 512;
// Connections the kernel holds for each port until they are taken (it caps
// this at net.core.somaxconn).
constexpr int kListenBacklog = 4096;
// No route is anywhere near this long.
constexpr std::size_t kMaxPathLength = 1024;

// The connection this thread serves, for the handlers below.
thread_local ConnectionStream* currentConnection = nullptr;
// The route found for the request in hand; it runs once the body is read.
thread_local std::optional<RouteTable::Match> pendingRoute;
// Whether the request in hand was told to send its body before the back end
// began to stop: it is then served.
thread_local bool admitted = false;

std::chrono::steady_clock::duration timeout(time_t sec, time_t usec) {
    return std::chrono::seconds(sec) + std::chrono::microseconds(usec);
}

}  // namespace

template <class Base>
void DeadlineServer<Base>::serveOnOwnThreads() {
    // The accept loop asks for its task queue as it starts, on the bound
    // socket: the listen queue is deepened then, before any connection is
    // taken (listening again on a listening socket only sets its queue).
    this->new_task_queue = [this] {
        if (::listen(this->svr_sock_, kListenBacklog) != 0) {
            std::cerr << "the listen queue stays short: " << std::strerror(errno) << std::endl;
        }
        return new ConnectionThreads(kMaxConnections);
    };
}

template <class Base>
bool DeadlineServer<Base>::process_and_close_socket(int sock) {
    auto read = timeout(this->read_timeout_sec_, this->read_timeout_usec_);
    auto write = timeout(this->write_timeout_sec_, this->write_timeout_usec_);
    std::unique_ptr<ConnectionStream> stream;
    TlsConnectionStream* tls = nullptr;
    if constexpr (std::is_base_of_v<httplib::SSLServer, Base>) {
        auto s = std::make_unique<TlsConnectionStream>(sock, this->ssl_context(), read, write);
        tls = s.get();
        stream = std::move(s);
    } else {
        stream = std::make_unique<ConnectionStream>(sock, read, write);
    }
    // The first deadline also covers the TLS handshake and the wait for the
    // first byte; later ones start when the next request begins.
    stream->armHeadDeadline(ConnectionStream::Clock::now() + headTimeout_);
    currentConnection = stream.get();
    bool ret = false;
    if (!tls || tls->accept()) {
        auto keepAlive = std::chrono::seconds(this->keep_alive_timeout_sec_);
        for (std::size_t count = this->keep_alive_max_count_;
             count > 0 && this->svr_sock_ != INVALID_SOCKET; --count) {
            bool first = count == this->keep_alive_max_count_;
            // A new connection has the whole head deadline for its first
            // request; between requests it is kept for the keep-alive time.
            if (!stream->waitForRequest(first ? ConnectionStream::Clock::duration(headTimeout_)
                                              : keepAlive)) {
                break;
            }
            if (!first) {
                stream->armHeadDeadline(ConnectionStream::Clock::now() + headTimeout_);
            }
            bool closed = false;
            ret = this->process_request(*stream, count == 1, closed, nullptr);
            if (!ret || closed || stream->timedOut()) {
                break;
            }
        }
    }
    if (tls) {
        tls->close(ret);
    }
    currentConnection = nullptr;
    pendingRoute.reset();
    admitted = false;
    stream.reset();
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return ret;
}

template class DeadlineServer<httplib::Server>;
template class DeadlineServer<httplib::SSLServer>;

std::unique_ptr<httplib::Server> makeServer(const Options& o, const std::atomic<bool>& draining,
                                            std::shared_ptr<const RouteTable> routes) {
    std::unique_ptr<httplib::Server> server;
    auto head = std::chrono::milliseconds(o.headTimeoutMs);
    if (o.tls()) {
        auto ssl = std::make_unique<DeadlineServer<httplib::SSLServer>>(o.tlsCert.c_str(),
                                                                        o.tlsKey.c_str());
        if (!ssl->is_valid()) {
            throw std::runtime_error("cannot use the TLS certificate or key");
        }
        ssl->setHeadTimeout(head);
        server = std::move(ssl);
    } else {
        auto plain = std::make_unique<DeadlineServer<httplib::Server>>();
        plain->setHeadTimeout(head);
        server = std::move(plain);
    }
    server->set_keep_alive_timeout(2);
    server->set_payload_max_length(1 << 20);
    // The head is read; the client waits for word to send the body.
    server->set_expect_100_continue_handler(
        [&draining](const httplib::Request&, httplib::Response& res) {
            if (currentConnection) {
                currentConnection->markHeadRead();
            }
            if (draining) {
                res.set_header("Connection", "close");
                sendJson(res, 503, {{"error", "the back end is stopping"}});
                return 503;
            }
            admitted = true;
            return 100;
        });
    // Every route is found here, by plain comparison; the library itself has
    // none registered.
    server->set_pre_routing_handler(
        [&draining, routes](const httplib::Request& req, httplib::Response& res) {
            if (currentConnection) {
                currentConnection->markHeadRead();
            }
            pendingRoute.reset();
            bool wasAdmitted = std::exchange(admitted, false);
            if (draining && !wasAdmitted) {
                res.set_header("Connection", "close");
                sendJson(res, 503, {{"error", "the back end is stopping"}});
                return httplib::Server::HandlerResponse::Handled;
            }
            if (req.path.size() > kMaxPathLength) {
                sendJson(res, 414, {{"error", "URI too long"}});
                return httplib::Server::HandlerResponse::Handled;
            }
            pendingRoute = routes->find(req.method, req.path);
            if (!pendingRoute) {
                res.status = 404;
                return httplib::Server::HandlerResponse::Handled;
            }
            return httplib::Server::HandlerResponse::Unhandled;
        });
    // Having no route of its own, the library reads the body and then answers
    // 404: that is where the route found above runs. Any other error (a body
    // too large, a head too slow) is answered as such.
    server->set_error_handler(httplib::Server::HandlerWithResponse(
        [](const httplib::Request& req, httplib::Response& res) {
            auto route = std::exchange(pendingRoute, std::nullopt);
            if (currentConnection && currentConnection->timedOut()) {
                res.set_header("Connection", "close");
                sendJson(res, 408, {{"error", "the request head came too slowly"}});
                return httplib::Server::HandlerResponse::Handled;
            }
            if (!route || res.status != 404) {
                return httplib::Server::HandlerResponse::Unhandled;
            }
            res.status = 200;
            try {
                (*route->handler)(req, res, route->name);
            } catch (...) {
                sendJson(res, 500, {{"error", "internal error"}});
            }
            return httplib::Server::HandlerResponse::Handled;
        }));
    return server;
}

}  // namespace veltrakin::backend
