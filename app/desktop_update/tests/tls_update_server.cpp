/*
 * Serves HTTPS on a loopback port with a generated certificate. Each accepted socket goes to
 * serve, which buffers bytes until the blank line that ends the headers, counts the request and
 * looks its path up in the routes. The request is then either answered through answer or parked in
 * held_ until releaseHeld. answer writes the status line and headers, then the whole body, a cut
 * prefix followed by a close, or a stalled prefix.
 */
#include "tls_update_server.h"

#include <QHostAddress>
#include <QSslConfiguration>
#include <QSslServer>
#include <QSslSocket>
#include <stdexcept>

#include "test_certificate.h"

namespace veltrakin::desktop_update::testing {
namespace {

// Reason phrase for the status line; any status not listed gets the generic "Status".
const char* reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 302:
            return "Found";
        case 404:
            return "Not Found";
        default:
            return "Status";
    }
}

}  // namespace

TlsUpdateServer::TlsUpdateServer() {
    // Loads the TLS backend before the first server socket needs it.
    if (!QSslSocket::supportsSsl()) {
        throw std::runtime_error("no TLS backend");
    }
    server_ = std::make_unique<QSslServer>();
    const veltrakin::testing::TestCertificatePem pem = veltrakin::testing::makeTestCertificatePem();
    authorities_ = QSslCertificate::fromData(QByteArray::fromStdString(pem.certPem), QSsl::Pem);
    key_ = QSslKey(QByteArray::fromStdString(pem.keyPem), QSsl::Ec, QSsl::Pem);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(authorities_.first());
    tls.setPrivateKey(key_);
    // VerifyNone: the server asks clients for no certificate of their own.
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    server_->setSslConfiguration(tls);
    QObject::connect(server_.get(), &QTcpServer::pendingConnectionAvailable, server_.get(), [this] {
        while (server_->hasPendingConnections()) {
            serve(qobject_cast<QSslSocket*>(server_->nextPendingConnection()));
        }
    });
    // Port 0 lets the system pick a free port, which port() reads back from the server.
    if (!server_->listen(QHostAddress::LocalHost, 0)) {
        throw std::runtime_error("the test server cannot listen");
    }
}

TlsUpdateServer::~TlsUpdateServer() = default;

int TlsUpdateServer::port() const {
    return server_->serverPort();
}

QByteArray TlsUpdateServer::certificatePem() const {
    return authorities_.first().toPem();
}

void TlsUpdateServer::answer(QSslSocket* socket, const Route& r) {
    // The announced length may differ from the bytes sent: contentLength 100 with a 10-byte body
    // leaves the client expecting 90 more.
    QByteArray head =
        "HTTP/1.1 " + QByteArray::number(r.status) + " " + reason(r.status) +
        "\r\nContent-Length: " +
        QByteArray::number(static_cast<qulonglong>(r.contentLength.value_or(r.body.size()))) +
        "\r\nConnection: close\r\n";
    if (!r.location.empty()) {
        head += "Location: " + QByteArray::fromStdString(r.location) + "\r\n";
    }
    head += "\r\n";
    socket->write(head);
    std::string body = r.body;
    // cutAfter is tested before stallAfter, so a route with both is cut; a prefix longer than the
    // body sends it whole.
    if (r.cutAfter) {
        socket->write(QByteArray::fromStdString(body.substr(0, *r.cutAfter)));
        socket->flush();
        socket->disconnectFromHost();
        return;
    }
    // No disconnect here: the socket stays open and silent, so only the client's own limit ends
    // the request.
    if (r.stallAfter) {
        socket->write(QByteArray::fromStdString(body.substr(0, *r.stallAfter)));
        return;
    }
    socket->write(QByteArray::fromStdString(body));
    socket->disconnectFromHost();
}

void TlsUpdateServer::releaseHeld() {
    released_ = true;
    // released_ is set first, so requests arriving later skip held_; a QPointer becomes null once
    // its socket was deleted after a disconnect.
    for (auto& [socket, r] : std::exchange(held_, {})) {
        if (socket) {
            answer(socket, r);
        }
    }
}

void TlsUpdateServer::serve(QSslSocket* socket) {
    if (socket == nullptr) {
        return;
    }
    // One buffer per socket, shared by every call of onData for that socket.
    auto buffer = std::make_shared<QByteArray>();
    QObject::connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    auto onData = [this, socket, buffer] {
        buffer->append(socket->readAll());
        const auto end = buffer->indexOf("\r\n\r\n");
        if (end < 0) {
            return;
        }
        // Only the request line is used; clearing the buffer drops the headers and anything after
        // them.
        const QByteArray requestLine = buffer->left(buffer->indexOf("\r\n"));
        buffer->clear();
        ++requests_;
        const QList<QByteArray> parts = requestLine.split(' ');
        // "GET /a?b HTTP/1.1" gives "/a?b", query included; a line without a second token maps to
        // "/".
        const std::string path = parts.size() > 1 ? parts[1].toStdString() : "/";
        ++requestsByPath_[path];
        auto it = routes_.find(path);
        // An unrouted path is answered 404 with body "missing".
        Route r = it == routes_.end() ? Route{404, "missing"} : it->second;
        if (r.held && !released_) {
            held_.emplace_back(socket, std::move(r));
            return;
        }
        answer(socket, r);
    };
    QObject::connect(socket, &QSslSocket::readyRead, socket, onData);
    // The request may have come with the end of the handshake, before the
    // connection above.
    if (socket->bytesAvailable() > 0) {
        onData();
    }
}

}  // namespace veltrakin::desktop_update::testing
