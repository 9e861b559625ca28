#pragma once

#include <openssl/ssl.h>

#include <chrono>
#include <cstddef>

#include <httplib.h>

namespace veltrakin::backend {

// One accepted connection as the HTTP library reads and writes it, with a
// deadline for reading a request head: until the head is marked read, no
// read waits past the deadline, and once it has passed every read fails.
class ConnectionStream : public httplib::Stream {
  public:
    using Clock = std::chrono::steady_clock;

    ConnectionStream(int sock, Clock::duration readTimeout, Clock::duration writeTimeout)
        : sock_(sock), readTimeout_(readTimeout), writeTimeout_(writeTimeout) {}

    void armHeadDeadline(Clock::time_point deadline) {
        deadline_ = deadline;
        armed_ = true;
    }
    void markHeadRead() { armed_ = false; }
    // Whether a read failed because the head's deadline had passed.
    bool timedOut() const { return timedOut_; }

    // Waits up to `timeout` (and the head's deadline) for the next request to
    // begin; false when nothing came.
    bool waitForRequest(Clock::duration timeout);

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char* ptr, std::size_t size) override;
    ssize_t write(const char* ptr, std::size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    int socket() const override { return sock_; }

  protected:
    // Waits for `events` (POLLIN or POLLOUT) up to `timeout` and, while
    // armed, the deadline.
    bool wait(short events, Clock::duration timeout) const;
    // Whether bytes are waiting below this stream's own buffer (in TLS).
    virtual bool hasPending() const { return false; }
    virtual ssize_t receive(char* ptr, std::size_t size);
    virtual ssize_t transmit(const char* ptr, std::size_t size);

    const int sock_;
    const Clock::duration readTimeout_;
    const Clock::duration writeTimeout_;

  private:
    bool armed_ = false;
    mutable bool timedOut_ = false;
    Clock::time_point deadline_;
    char buffer_[4096];
    std::size_t bufferUsed_ = 0;
    std::size_t bufferFilled_ = 0;
};

// The same over TLS; the socket is made non-blocking so that no OpenSSL call
// waits on its own.
class TlsConnectionStream final : public ConnectionStream {
  public:
    TlsConnectionStream(int sock, SSL_CTX* context, Clock::duration readTimeout,
                        Clock::duration writeTimeout);
    ~TlsConnectionStream() override;
    TlsConnectionStream(const TlsConnectionStream&) = delete;
    TlsConnectionStream& operator=(const TlsConnectionStream&) = delete;

    // The TLS handshake, within the read timeout and the head's deadline.
    bool accept();
    // Sends the closing alert when the connection ended in good order.
    void close(bool gracefully);

  protected:
    bool hasPending() const override;
    ssize_t receive(char* ptr, std::size_t size) override;
    ssize_t transmit(const char* ptr, std::size_t size) override;

  private:
    // Waits for what the last OpenSSL call wanted; false on any other error.
    bool waitFor(int result, Clock::duration timeout);

    SSL* ssl_ = nullptr;
};

}  // namespace veltrakin::backend
