/*
 * Runs a small HTTP server on the IPv4 loopback for the desktop sign-in. Impl owns the QTcpServer:
 * accept takes each new connection, and read collects bytes until the request head is complete.
 * read then either answers an error itself or publishes an IoLoopbackRequest on the requests
 * stream, and the caller answers through respond, which writes head and HTML and closes the
 * connection. shutDown, reached from close or the destructor, stops the listener, aborts tracked
 * connections and ends the stream, and connections accepted after that are aborted on arrival.
 */
#include "app/matchmaking/auth/loopback_server.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <stdexcept>
#include <vector>

namespace veltrakin::matchmaking {
namespace {

// Only the statuses this server sends get a phrase; any other number gets "Status".
std::string reasonFor(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 400:
            return "Bad Request";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 431:
            return "Request Header Fields Too Large";
        default:
            return "Status";
    }
}

// Refuses empty text, spaces, control characters and byte 127. Bytes from 128 up are refused too,
// as they are negative where char is signed and at least 127 where it is unsigned.
bool isToken(const std::string& s) {
    if (s.empty()) {
        return false;
    }
    for (char c : s) {
        if (c <= ' ' || c >= 127) {
            return false;
        }
    }
    return true;
}

// The response head the desktop sign-in's pages go out with.
std::string responseHead(int status, std::size_t length) {
    // Content-Length is the byte size of the HTML; the error answers of read pass 0 and send no
    // body.
    return "HTTP/1.1 " + std::to_string(status) + " " + reasonFor(status) +
           "\r\n"
           "Connection: close\r\n"
           "Content-Type: text/html; charset=utf-8\r\n"
           "cache-control: no-store\r\n"
           "Referrer-Policy: no-referrer\r\n"
           "X-Content-Type-Options: nosniff\r\n"
           "Content-Security-Policy: default-src 'none'; style-src 'unsafe-inline'; "
           "base-uri 'none'; form-action 'none'; frame-ancestors 'none'\r\n"
           "Content-Length: " +
           std::to_string(length) + "\r\n\r\n";
}

// Writes the whole answer, closes the connection once it is out, and
// completes when the socket is disconnected or gone.
engine::Future<void> writeAndClose(QTcpSocket* socket, const std::string& bytes) {
    engine::Promise<void> done;
    // A socket already deleted (its QPointer reads null) or no longer connected completes at once,
    // with nothing written.
    if (socket == nullptr || socket->state() != QAbstractSocket::ConnectedState) {
        done.setValue();
        return done.future();
    }
    // All three signals settle the same promise. The socket is their context object, so these
    // connections go away with it.
    auto finish = [done] { done.setValue(); };
    QObject::connect(socket, &QAbstractSocket::disconnected, socket, finish);
    QObject::connect(socket, &QObject::destroyed, socket, finish);
    QObject::connect(socket, &QAbstractSocket::errorOccurred, socket, finish);
    socket->write(bytes.data(), static_cast<qint64>(bytes.size()));
    socket->disconnectFromHost();
    // disconnectFromHost can finish at once when nothing is left to write, before any connected
    // signal arrives, hence this direct check.
    if (socket->state() == QAbstractSocket::UnconnectedState) {
        done.setValue();
    }
    return done.future();
}

class IoLoopbackRequest : public LoopbackRequest {
  public:
    IoLoopbackRequest(std::string method, std::string uri, QTcpSocket* socket)
        : method_(std::move(method)), uri_(std::move(uri)), socket_(socket) {}

    const std::string& method() const override { return method_; }
    const std::string& uri() const override { return uri_; }
    // A second call fails with logic_error and writes nothing, so each request gets at most one
    // answer.
    engine::Future<void> respond(int status, std::string html) override {
        if (responded_) {
            return engine::makeErrorFuture<void>(std::logic_error("request already answered"));
        }
        responded_ = true;
        return writeAndClose(socket_.data(), responseHead(status, html.size()) + html);
    }

  private:
    std::string method_;
    std::string uri_;
    // Guarded pointer: a socket deleted after a disconnect reads as null here, and writeAndClose
    // then completes at once.
    QPointer<QTcpSocket> socket_;
    bool responded_ = false;
};

}  // namespace

struct IoLoopbackServer::Impl {
    QTcpServer server;
    engine::StreamController<std::shared_ptr<LoopbackRequest>> requests;
    // Kept only so shutDown can abort them; entries whose socket is gone read as null and are
    // skipped.
    std::vector<QPointer<QTcpSocket>> sockets;
    bool closed = false;

    void accept() {
        while (QTcpSocket* socket = server.nextPendingConnection()) {
            // Connections still pending when the server closed are aborted and never read.
            if (closed) {
                socket->abort();
                socket->deleteLater();
                continue;
            }
            sockets.emplace_back(socket);
            // A disconnected socket deletes itself later, which also removes its readyRead
            // connection and the buffer and flag that connection holds.
            QObject::connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
            // Buffer and flag belong to this one connection; the lambda owns them through shared
            // pointers and passes them to read by reference.
            auto buffer = std::make_shared<QByteArray>();
            auto taken = std::make_shared<bool>(false);
            QObject::connect(socket, &QTcpSocket::readyRead, socket,
                             [this, socket, buffer, taken] { read(socket, *buffer, *taken); });
        }
    }

    // One request per connection: once its head is in, further bytes (a
    // body, a pipelined request) are not looked at.
    void read(QTcpSocket* socket, QByteArray& buffer, bool& taken) {
        if (taken) {
            socket->readAll();
            return;
        }
        buffer.append(socket->readAll());
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        // The head is not complete yet, so read waits for more bytes. If the buffer is already
        // over kMaxRequestHead, 431 is sent without waiting: 9000 bytes with no blank line get
        // 431.
        if (end < 0) {
            if (static_cast<std::size_t>(buffer.size()) > kMaxRequestHead) {
                taken = true;
                writeAndClose(socket, responseHead(431, 0)).ignore();
            }
            return;
        }
        taken = true;
        // The blank line can arrive in the same read that pushes the buffer over the limit, so the
        // end of the head is checked again here.
        if (static_cast<std::size_t>(end) > kMaxRequestHead) {
            writeAndClose(socket, responseHead(431, 0)).ignore();
            return;
        }
        // The head always contains "\r\n" here, since "\r\n\r\n" was found, so the request line is
        // everything before the first one.
        const qsizetype lineEnd = buffer.indexOf("\r\n");
        const std::string line = buffer.left(lineEnd).toStdString();
        buffer.clear();
        const auto sp1 = line.find(' ');
        const auto sp2 = sp1 == std::string::npos ? sp1 : line.find(' ', sp1 + 1);
        // Exactly two spaces: "GET /cb?code=x HTTP/1.1" splits into method, target and version. A
        // third space, or fewer than two, gives 400.
        if (sp2 == std::string::npos || line.find(' ', sp2 + 1) != std::string::npos) {
            writeAndClose(socket, responseHead(400, 0)).ignore();
            return;
        }
        std::string method = line.substr(0, sp1);
        std::string target = line.substr(sp1 + 1, sp2 - sp1 - 1);
        std::string version = line.substr(sp2 + 1);
        // Only the version prefix is checked, so "HTTP/1.0" and "HTTP/1.1" both pass.
        if (!isToken(method) || !isToken(target) || version.rfind("HTTP/1.", 0) != 0) {
            writeAndClose(socket, responseHead(400, 0)).ignore();
            return;
        }
        requests.add(
            std::make_shared<IoLoopbackRequest>(std::move(method), std::move(target), socket));
    }

    void shutDown() {
        if (closed) {
            return;
        }
        // Set before anything else, so a repeated call, from close and then the destructor,
        // returns at once.
        closed = true;
        server.close();
        for (auto& socket : sockets) {
            if (socket) {
                socket->abort();
                socket->deleteLater();
            }
        }
        sockets.clear();
        requests.close();
    }
};

IoLoopbackServer::IoLoopbackServer() : inner_(std::make_shared<Impl>()) {
    Impl* inner = inner_.get();
    // The connection's context is the QTcpServer inside Impl, so it is removed when Impl and its
    // server are destroyed.
    QObject::connect(&inner->server, &QTcpServer::newConnection, &inner->server,
                     [inner] { inner->accept(); });
}

IoLoopbackServer::~IoLoopbackServer() {
    inner_->shutDown();
}

engine::Future<std::shared_ptr<LoopbackServer>> IoLoopbackServer::bind() {
    auto server = std::make_shared<IoLoopbackServer>();
    // IPv4 loopback only: never every interface, never IPv6.
    if (!server->inner_->server.listen(QHostAddress(QHostAddress::LocalHost), 0)) {
        return engine::makeErrorFuture<std::shared_ptr<LoopbackServer>>(
            std::runtime_error("loopback server could not bind"));
    }
    return engine::makeReadyFuture<std::shared_ptr<LoopbackServer>>(std::move(server));
}

engine::Stream<std::shared_ptr<LoopbackRequest>> IoLoopbackServer::requests() {
    return inner_->requests.stream();
}

std::uint16_t IoLoopbackServer::port() const {
    return inner_->server.serverPort();
}

engine::Future<void> IoLoopbackServer::close() {
    // shutDown runs at once, so the future is already complete; it is kept so that later calls
    // return the same one.
    if (!closing_) {
        inner_->shutDown();
        closing_ = engine::makeReadyFuture();
    }
    return *closing_;
}

}  // namespace veltrakin::matchmaking
