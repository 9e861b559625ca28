/*
 * Sits between clients and an upstream host:port and makes connections fail on demand. The
 * constructor listens on a loopback port the kernel picks. An acceptor thread then starts one
 * relay thread per client, each with its own upstream connection. A relay can refuse a request
 * containing a set substring, or drop an answer so the request reaches upstream but the connection
 * closes when the answer begins. Plans are set under mutex_, and all threads check stopping_ every
 * 20 ms.
 */
#include "closing_proxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace veltrakin::testing {

namespace {

constexpr int kPollMs = 20;

bool sendAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of a SIGPIPE
        // that ends the test process.
        ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n <= 0) {
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

ClosingProxy::ClosingProxy(const std::string& upstream) {
    const auto colon = upstream.rfind(':');
    if (colon == std::string::npos) {
        throw std::invalid_argument("upstream must be host:port");
    }
    upstreamHost_ = upstream.substr(0, colon);
    upstreamPort_ = std::stoi(upstream.substr(colon + 1));
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int yes = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    // sin_port stays 0, so bind takes a free port, which getsockname reads back.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listener_, 512) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(listener_);
        throw std::runtime_error("the proxy cannot listen");
    }
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { acceptLoop(); });
}

ClosingProxy::~ClosingProxy() {
    stopping_ = true;
    // The acceptor is joined first because only it appends to relays_, so the vector is stable
    // while the relays are joined.
    acceptor_.join();
    for (auto& relay : relays_) {
        relay.join();
    }
    ::close(listener_);
}

std::string ClosingProxy::address() const {
    return "127.0.0.1:" + std::to_string(port_);
}

// Replaces any earlier plan. The count is shared by all connections, and an empty match matches
// every request because find of an empty string returns 0.
void ClosingProxy::dropAnswers(int count, std::string match) {
    std::lock_guard lock(mutex_);
    drops_ = count;
    dropMatch_ = std::move(match);
}

// An empty match turns refusal off.
void ClosingProxy::refuse(std::string match) {
    std::lock_guard lock(mutex_);
    refuseMatch_ = std::move(match);
}

bool ClosingProxy::takesDrop(const std::string& request) {
    std::lock_guard lock(mutex_);
    if (drops_ > 0 && request.find(dropMatch_) != std::string::npos) {
        --drops_;
        return true;
    }
    return false;
}

bool ClosingProxy::isRefused(const std::string& request) {
    std::lock_guard lock(mutex_);
    return !refuseMatch_.empty() && request.find(refuseMatch_) != std::string::npos;
}

void ClosingProxy::acceptLoop() {
    while (!stopping_) {
        pollfd p{listener_, POLLIN, 0};
        if (::poll(&p, 1, kPollMs) <= 0) {
            continue;
        }
        int client = ::accept(listener_, nullptr, nullptr);
        if (client >= 0) {
            relays_.emplace_back([this, client] { relay(client); });
        }
    }
}

// One client connection: its bytes to a connection of its own to the back
// end, the answers back, until either side closes or the plan drops it.
void ClosingProxy::relay(int client) {
    int upstream = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(upstreamPort_));
    ::inet_pton(AF_INET, upstreamHost_.c_str(), &address.sin_addr);
    if (::connect(upstream, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(upstream);
        ::close(client);
        return;
    }
    std::string request;  // what the client sent since the last answer began
    bool headSeen = false;
    bool drop = false;
    char buffer[16384];
    while (!stopping_) {
        pollfd p[2] = {{client, POLLIN, 0}, {upstream, POLLIN, 0}};
        if (::poll(p, 2, kPollMs) <= 0) {
            continue;
        }
        if (p[0].revents != 0) {
            ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0) {
                break;
            }
            request.append(buffer, static_cast<std::size_t>(n));
            // The check runs on all bytes gathered so far, so a match split across reads is still
            // found, and the chunk that completes it is not forwarded.
            if (isRefused(request)) {
                ++refused_;
                break;
            }
            // The drop decision is made once per request, when its headers are complete, and it
            // uses up one planned drop.
            if (!headSeen && request.find("\r\n\r\n") != std::string::npos) {
                headSeen = true;
                drop = takesDrop(request);
            }
            if (!sendAll(upstream, buffer, static_cast<std::size_t>(n))) {
                break;
            }
        }
        if (p[1].revents != 0) {
            ssize_t n = ::recv(upstream, buffer, sizeof buffer, 0);
            if (n <= 0) {
                break;
            }
            if (drop) {
                // The back end has done the work and begun its answer.
                ++dropped_;
                break;
            }
            // A kept-alive connection: the next request starts afresh.
            request.clear();
            headSeen = false;
            if (!sendAll(client, buffer, static_cast<std::size_t>(n))) {
                break;
            }
        }
    }
    ::close(upstream);
    ::close(client);
}

}  // namespace veltrakin::testing
