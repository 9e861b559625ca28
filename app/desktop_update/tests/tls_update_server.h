// A loopback HTTPS server for the update tests, over QSslServer with a
// certificate made for 127.0.0.1: each path answers with a status and a
// body, and can cut the body, stall it, or redirect.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QSslServer;
class QSslSocket;

namespace veltrakin::desktop_update::testing {

struct Route {
    int status = 200;
    std::string body;
    // Content-Length announced; none: the body's size.
    std::optional<std::size_t> contentLength;
    // Close the connection after this many body bytes.
    std::optional<std::size_t> cutAfter;
    // Send this many body bytes, then nothing more.
    std::optional<std::size_t> stallAfter;
    std::string location;  // for 3xx
    // Answered only once releaseHeld() is called.
    bool held = false;
};

class TlsUpdateServer {
  public:
    TlsUpdateServer();
    ~TlsUpdateServer();

    void route(const std::string& path, Route r) { routes_[path] = std::move(r); }
    int port() const;
    std::string hostAndPort() const { return "127.0.0.1:" + std::to_string(port()); }
    std::string url(const std::string& path) const { return "https://" + hostAndPort() + path; }
    const QList<QSslCertificate>& authorities() const { return authorities_; }
    // The certificate as PEM text.
    QByteArray certificatePem() const;
    int requests() const { return requests_; }
    // The requests for `path` so far.
    int requestsFor(const std::string& path) const {
        const auto it = requestsByPath_.find(path);
        return it == requestsByPath_.end() ? 0 : it->second;
    }
    // Answers the requests held so far; later ones of those routes are
    // answered at once.
    void releaseHeld();

  private:
    void serve(QSslSocket* socket);
    void answer(QSslSocket* socket, const Route& r);

    std::unique_ptr<QSslServer> server_;
    QList<QSslCertificate> authorities_;
    QSslKey key_;
    std::map<std::string, Route> routes_;
    int requests_ = 0;
    std::map<std::string, int> requestsByPath_;
    bool released_ = false;
    std::vector<std::pair<QPointer<QSslSocket>, Route>> held_;
};

}  // namespace veltrakin::desktop_update::testing
