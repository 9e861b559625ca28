// The update client over Qt Network: redirects under Qt's no-less-safe
// policy (at most five), a bounded read buffer so a slow reader holds the
// transfer back, and optionally one more certificate authority to trust
// (the development update host's).
#pragma once

#include <QList>
#include <QSslCertificate>
#include <memory>

#include "app/desktop_update/http_client.h"

class QNetworkAccessManager;

namespace veltrakin::desktop_update {

class QtHttpClient : public HttpClient {
  public:
    static constexpr qint64 kReadBufferSize = 256 * 1024;

    explicit QtHttpClient(QList<QSslCertificate> extraAuthorities = {});
    ~QtHttpClient() override;

    std::shared_ptr<HttpResponse> get(const QUrl& url) override;

  private:
    std::unique_ptr<QNetworkAccessManager> manager_;
    QList<QSslCertificate> extraAuthorities_;
};

}  // namespace veltrakin::desktop_update
