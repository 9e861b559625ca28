#include "http_stub.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <stdexcept>

#include "qt_loop.h"

namespace veltrakin::matchmaking::testing {
namespace {

std::string lower(std::string s) {
    for (auto& c : s) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return s;
}

std::string reasonFor(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 400:
            return "Bad Request";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 418:
            return "I'm a teapot";
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
    }
}

// Parses a complete request from the buffer; none while it is incomplete.
std::optional<StubRequest> parse(const QByteArray& buffer) {
    int end = buffer.indexOf("\r\n\r\n");
    if (end < 0) {
        return std::nullopt;
    }
    std::string head = buffer.left(end).toStdString();
    StubRequest request;
    std::size_t lineEnd = head.find("\r\n");
    std::string first = head.substr(0, lineEnd);
    std::size_t sp1 = first.find(' ');
    std::size_t sp2 = first.find(' ', sp1 + 1);
    request.method = first.substr(0, sp1);
    request.target = first.substr(sp1 + 1, sp2 - sp1 - 1);
    std::size_t pos = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
    while (pos < head.size()) {
        std::size_t next = head.find("\r\n", pos);
        if (next == std::string::npos) {
            next = head.size();
        }
        std::string line = head.substr(pos, next - pos);
        std::size_t colon = line.find(':');
        if (colon != std::string::npos) {
            std::string value = line.substr(colon + 1);
            while (!value.empty() && value.front() == ' ') {
                value.erase(value.begin());
            }
            request.headers[lower(line.substr(0, colon))] = value;
        }
        pos = next + 2;
    }
    std::size_t length = 0;
    if (auto it = request.headers.find("content-length"); it != request.headers.end()) {
        length = std::stoul(it->second);
    }
    if (static_cast<std::size_t>(buffer.size() - end - 4) < length) {
        return std::nullopt;
    }
    request.body = buffer.mid(end + 4, static_cast<qsizetype>(length)).toStdString();
    return request;
}

}  // namespace

HttpStub::HttpStub() {
    ensureQtApp();
    if (!server_.listen(QHostAddress::LocalHost, 0)) {
        throw std::runtime_error("stub: cannot listen");
    }
    QObject::connect(&server_, &QTcpServer::newConnection, this, [this] { onConnection(); });
}

HttpStub::~HttpStub() {
    server_.close();
}

void HttpStub::onConnection() {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
            buffer->append(socket->readAll());
            auto request = parse(*buffer);
            if (!request) {
                return;
            }
            buffer->clear();
            requests_.push_back(*request);
            if (reply_.silent) {
                return;
            }
            std::string out = "HTTP/1.1 " + std::to_string(reply_.status) + " " +
                              reasonFor(reply_.status) + "\r\n";
            if (!reply_.body.empty()) {
                out += "Content-Type: " + reply_.contentType + "\r\n";
            }
            out += "Content-Length: " + std::to_string(reply_.body.size()) + "\r\n";
            out += "Connection: close\r\n\r\n" + reply_.body;
            socket->write(out.data(), static_cast<qint64>(out.size()));
            socket->disconnectFromHost();
        });
    }
}

}  // namespace veltrakin::matchmaking::testing
