// The crew features' HTTP client over Qt Network, on the loop's thread. It
// follows no redirect, drops a reply larger than its cap, and times a
// request's limit on the loop's clock. Every request goes on a connection of
// its own, closed after the answer, and is sent at most once: Qt starts it
// again only while no byte of its body was taken, so a request the server may
// have read never runs twice. A connection that closes before the answer, or
// an answer cut off, is no answer.
#pragma once

#include <QtGlobal>
#include <memory>

#include "app/matchmaking/http_client.h"

class QNetworkAccessManager;

namespace veltrakin::platform {

class QNetworkHttpClient : public veltrakin::matchmaking::HttpClient {
  public:
    // Replies of the callables and the token endpoint are a few kilobytes.
    static constexpr qint64 kDefaultReplyCap = 4 * 1024 * 1024;

    explicit QNetworkHttpClient(qint64 replyCap = kDefaultReplyCap);
    // Requests still in flight are dropped unanswered: keep the client until
    // they complete.
    ~QNetworkHttpClient() override;
    QNetworkHttpClient(const QNetworkHttpClient&) = delete;
    QNetworkHttpClient& operator=(const QNetworkHttpClient&) = delete;

    engine::Future<veltrakin::matchmaking::HttpAnswer> post(
        veltrakin::matchmaking::HttpPost request) override;

  private:
    QNetworkAccessManager* manager_;
    qint64 replyCap_;
};

}  // namespace veltrakin::platform
