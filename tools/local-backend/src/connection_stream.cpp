/*
 * Socket streams from which the HTTP library reads requests and to which it writes replies, over
 * plain TCP and over TLS. Reads go through a 4 KiB buffer refilled by the virtual receive, which
 * the TLS subclass overrides with SSL_read. Every wait funnels into wait(), which polls the socket
 * and, while a head deadline is armed, cuts read waits short and records the timeout. The TLS
 * stream turns each want-read or want-write result from OpenSSL into such a wait.
 */
#include "connection_stream.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace veltrakin::backend {

namespace {

// Fills ip and port for an IPv4 or IPv6 address; for any other family ip becomes empty and port is
// left unchanged.
void describe(const sockaddr_storage& address, std::string& ip, int& port) {
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        ::inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
        port = ntohs(v4.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        ::inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
        port = ntohs(v6.sin6_port);
    }
    ip = text;
}

}  // namespace

bool ConnectionStream::wait(short events, Clock::duration timeout) const {
    auto until = Clock::now() + timeout;
    // Only read waits are bounded by the head deadline; a write wait always gets its full timeout.
    bool bounded = armed_ && (events & POLLIN) != 0;
    if (bounded) {
        until = std::min(until, deadline_);
    }
    for (;;) {
        // Rounded up so that 0.4 ms left still polls for 1 ms rather than 0; a time already passed
        // gives a poll of 0, a single non-blocking check.
        auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now());
        pollfd p{sock_, events, 0};
        int n = ::poll(&p, 1, static_cast<int>(std::max<std::int64_t>(left.count(), 0)));
        if (n > 0) {
            return true;
        }
        // A signal interrupts poll without ending the wait; the remaining time is recomputed from
        // `until` on the next pass.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // timedOut_ is set only when the poll expired because the deadline ran out, not when the
        // plain timeout was the shorter limit.
        if (n == 0 && bounded && Clock::now() >= deadline_) {
            timedOut_ = true;
        }
        return false;
    }
}

bool ConnectionStream::waitForRequest(Clock::duration timeout) {
    // Bytes already buffered here or inside TLS count as a request begun, without touching the
    // socket.
    return bufferUsed_ < bufferFilled_ || hasPending() || wait(POLLIN, timeout);
}

bool ConnectionStream::is_readable() const {
    return bufferUsed_ < bufferFilled_ || hasPending() || wait(POLLIN, readTimeout_);
}

bool ConnectionStream::is_writable() const {
    return wait(POLLOUT, writeTimeout_);
}

ssize_t ConnectionStream::read(char* ptr, std::size_t size) {
    // Once the armed deadline has passed, every read fails at once, even when buffered bytes
    // remain.
    if (armed_ && Clock::now() >= deadline_) {
        timedOut_ = true;
        return -1;
    }
    if (bufferUsed_ == bufferFilled_) {
        if (!hasPending() && !wait(POLLIN, readTimeout_)) {
            return -1;
        }
        // A read at least as large as the buffer goes straight into the caller's memory, skipping
        // the copy.
        if (size >= sizeof buffer_) {
            return receive(ptr, size);
        }
        ssize_t n = receive(buffer_, sizeof buffer_);
        // End of stream (0) or an error is passed on without touching the buffer indices.
        if (n <= 0) {
            return n;
        }
        bufferUsed_ = 0;
        bufferFilled_ = static_cast<std::size_t>(n);
    }
    std::size_t n = std::min(size, bufferFilled_ - bufferUsed_);
    std::memcpy(ptr, buffer_ + bufferUsed_, n);
    bufferUsed_ += n;
    return static_cast<ssize_t>(n);
}

ssize_t ConnectionStream::write(const char* ptr, std::size_t size) {
    if (!is_writable()) {
        return -1;
    }
    return transmit(ptr, size);
}

ssize_t ConnectionStream::receive(char* ptr, std::size_t size) {
    for (;;) {
        ssize_t n = ::recv(sock_, ptr, size, 0);
        if (n >= 0 || errno != EINTR) {
            return n;
        }
    }
}

ssize_t ConnectionStream::transmit(const char* ptr, std::size_t size) {
    for (;;) {
        ssize_t n = ::send(sock_, ptr, size, MSG_NOSIGNAL);
        if (n >= 0 || errno != EINTR) {
            return n;
        }
    }
}

void ConnectionStream::get_remote_ip_and_port(std::string& ip, int& port) const {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getpeername(sock_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        describe(address, ip, port);
    }
}

void ConnectionStream::get_local_ip_and_port(std::string& ip, int& port) const {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getsockname(sock_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        describe(address, ip, port);
    }
}

TlsConnectionStream::TlsConnectionStream(int sock, SSL_CTX* context, Clock::duration readTimeout,
                                         Clock::duration writeTimeout)
    : ConnectionStream(sock, readTimeout, writeTimeout), ssl_(SSL_new(context)) {
    ::fcntl(sock, F_SETFL, ::fcntl(sock, F_GETFL) | O_NONBLOCK);
    if (ssl_) {
        SSL_set_fd(ssl_, sock);
    }
}

TlsConnectionStream::~TlsConnectionStream() {
    if (ssl_) {
        SSL_free(ssl_);
    }
}

bool TlsConnectionStream::waitFor(int result, Clock::duration timeout) {
    switch (SSL_get_error(ssl_, result)) {
        case SSL_ERROR_WANT_READ:
            return wait(POLLIN, timeout);
        case SSL_ERROR_WANT_WRITE:
            return wait(POLLOUT, timeout);
        default:
            return false;
    }
}

bool TlsConnectionStream::accept() {
    if (!ssl_) {
        return false;
    }
    for (;;) {
        int r = SSL_accept(ssl_);
        if (r == 1) {
            return true;
        }
        if (!waitFor(r, readTimeout_)) {
            return false;
        }
    }
}

void TlsConnectionStream::close(bool gracefully) {
    if (gracefully) {
        SSL_shutdown(ssl_);
    }
}

bool TlsConnectionStream::hasPending() const {
    return SSL_pending(ssl_) > 0;
}

ssize_t TlsConnectionStream::receive(char* ptr, std::size_t size) {
    // SSL_read takes an int length, so each call is capped at 1 MiB and larger requests get a
    // short count.
    int want = static_cast<int>(std::min<std::size_t>(size, 1 << 20));
    for (;;) {
        int r = SSL_read(ssl_, ptr, want);
        if (r > 0) {
            return r;
        }
        // A clean TLS close reports end of stream; any other failure waits for what OpenSSL wants
        // and retries, failing when that wait fails or times out.
        if (SSL_get_error(ssl_, r) == SSL_ERROR_ZERO_RETURN) {
            return 0;
        }
        if (!waitFor(r, readTimeout_)) {
            return -1;
        }
    }
}

ssize_t TlsConnectionStream::transmit(const char* ptr, std::size_t size) {
    int want = static_cast<int>(std::min<std::size_t>(size, 1 << 20));
    for (;;) {
        int r = SSL_write(ssl_, ptr, want);
        if (r > 0) {
            return r;
        }
        if (!waitFor(r, writeTimeout_)) {
            return -1;
        }
    }
}

}  // namespace veltrakin::backend
