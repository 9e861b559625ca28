/*
 * Sends bytes written by hand to a loopback port over a QTcpSocket and collects whatever comes
 * back until the server closes the connection, driving Qt's event loop through pumpUntil on the
 * test's scheduler. A minimal parser then splits the raw text into status, headers and body, and
 * rawGet builds a plain GET on top of rawRequest. The reply also records whether the connection
 * was made or refused, so a test can probe a port where nothing is listening.
 */
#include "raw_http_client.h"

#include <QByteArray>
#include <QHostAddress>
#include <QTcpSocket>

#include "qt_loop.h"

namespace veltrakin::matchmaking::testing {
namespace {

// Without the blank line that ends the head, nothing is parsed and the reply keeps the values it
// had.
void parseInto(RawReply& reply, const std::string& raw) {
    auto end = raw.find("\r\n\r\n");
    if (end == std::string::npos) {
        return;
    }
    std::string head = raw.substr(0, end);
    reply.body = raw.substr(end + 4);
    std::size_t lineEnd = head.find("\r\n");
    std::string statusLine = head.substr(0, lineEnd);
    auto sp = statusLine.find(' ');
    if (sp != std::string::npos) {
        // The status is taken from the three characters after the first space, so "HTTP/1.1 404
        // Not Found" gives 404; stoi throws if they are not digits.
        reply.status = std::stoi(statusLine.substr(sp + 1, 3));
    }
    // Header lines start after the status line; if the head is only a status line, the loop does
    // not run.
    std::size_t pos = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
    while (pos < head.size()) {
        std::size_t next = head.find("\r\n", pos);
        if (next == std::string::npos) {
            next = head.size();
        }
        std::string line = head.substr(pos, next - pos);
        // Lines without a colon are dropped, and spaces right after the colon are trimmed while
        // trailing ones are kept.
        auto colon = line.find(':');
        if (colon != std::string::npos) {
            std::string value = line.substr(colon + 1);
            while (!value.empty() && value.front() == ' ') {
                value.erase(value.begin());
            }
            reply.headers.emplace_back(line.substr(0, colon), value);
        }
        pos = next + 2;
    }
}

}  // namespace

// Names match case-insensitively and the first match is returned; an absent header gives "", the
// same as a header sent empty.
std::string RawReply::header(const std::string& name) const {
    for (const auto& [k, v] : headers) {
        if (QByteArray::fromStdString(k).compare(name.c_str(), Qt::CaseInsensitive) == 0) {
            return v;
        }
    }
    return "";
}

RawReply rawRequest(engine::ManualScheduler& loop, quint16 port, const std::string& bytes) {
    veltrakin::testing::ensureQtApp();
    RawReply reply;
    QTcpSocket socket;
    std::string received;
    bool failed = false;
    QObject::connect(&socket, &QTcpSocket::readyRead, &socket,
                     [&] { received += socket.readAll().toStdString(); });
    QObject::connect(&socket, &QAbstractSocket::errorOccurred, &socket,
                     [&](QAbstractSocket::SocketError error) {
                         // Any socket error ends the wait for the connection, but only a refused
                         // connection marks the reply as refused.
                         failed = true;
                         if (error == QAbstractSocket::ConnectionRefusedError) {
                             reply.refused = true;
                         }
                     });
    socket.connectToHost(QHostAddress(QHostAddress::LocalHost), port);
    veltrakin::testing::pumpUntil(
        loop, [&] { return failed || socket.state() == QAbstractSocket::ConnectedState; });
    // On an error, or if the socket is not connected, the reply goes back with connected left
    // unset.
    if (socket.state() != QAbstractSocket::ConnectedState) {
        return reply;
    }
    reply.connected = true;
    socket.write(bytes.data(), static_cast<qint64>(bytes.size()));
    // The end of the reply is taken to be the peer closing the connection, not any Content-Length.
    veltrakin::testing::pumpUntil(
        loop, [&] { return socket.state() == QAbstractSocket::UnconnectedState; });
    // Picks up bytes still buffered after the last readyRead, before parsing.
    received += socket.readAll().toStdString();
    parseInto(reply, received);
    return reply;
}

RawReply rawGet(engine::ManualScheduler& loop, quint16 port, const std::string& target) {
    // Host names the same loopback port, and the request has no body, so the blank line ends it.
    return rawRequest(loop, port,
                      "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                          "\r\nUser-Agent: test\r\nAccept: text/html\r\n\r\n");
}

}  // namespace veltrakin::matchmaking::testing
