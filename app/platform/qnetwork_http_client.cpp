#include "app/platform/qnetwork_http_client.h"

#include <QCoreApplication>
#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>
#include <algorithm>
#include <cstring>

#include "veltrakin/engine/async/scheduler.h"

namespace veltrakin::platform {

using veltrakin::matchmaking::HttpAnswer;
using veltrakin::matchmaking::HttpPost;

namespace {

// The request's body, which Qt Network reads once only. Qt sends a request
// again by itself when its connection ends before the answer; once a byte of
// the body was taken, the request may have reached the server, and Qt's
// second read of it fails (the request then ends unsent a second time). Before
// that, a fresh start is allowed: the request cannot have been read.
class OneShotBody : public QIODevice {
  public:
    explicit OneShotBody(QByteArray bytes) : bytes_(std::move(bytes)) {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return false; }
    qint64 size() const override { return bytes_.size(); }
    bool seek(qint64 position) override {
        if (position != 0 || taken_ || !QIODevice::seek(0)) {
            return false;
        }
        offset_ = 0;
        return true;
    }
    bool reset() override { return seek(0); }
    bool atEnd() const override { return offset_ >= bytes_.size(); }
    qint64 bytesAvailable() const override {
        return bytes_.size() - offset_ + QIODevice::bytesAvailable();
    }

  protected:
    qint64 readData(char* data, qint64 most) override {
        const qint64 count = std::min(most, static_cast<qint64>(bytes_.size()) - offset_);
        if (count <= 0) {
            return 0;
        }
        taken_ = true;
        std::memcpy(data, bytes_.constData() + offset_, static_cast<std::size_t>(count));
        offset_ += count;
        return count;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

  private:
    QByteArray bytes_;
    qint64 offset_ = 0;
    bool taken_ = false;
};

// One request, sent once.
struct Exchange {
    HttpPost request;
    engine::Promise<HttpAnswer> promise;
    engine::Scheduler* loop = nullptr;
    qint64 cap = 0;
    // Why the request was abandoned before Qt finished it, if it was.
    std::optional<HttpAnswer::Outcome> abandoned;
    engine::Scheduler::TimerId timer = 0;
    QPointer<QNetworkReply> reply;
};

void abandon(Exchange& exchange, HttpAnswer::Outcome why) {
    if (exchange.abandoned || !exchange.reply) {
        return;
    }
    exchange.abandoned = why;
    exchange.reply->abort();  // finishes the reply at once
}

// A network failure after the answer's head: the body was cut off.
bool cutOff(QNetworkReply* reply) {
    const auto error = reply->error();
    return error > QNetworkReply::NoError && error < QNetworkReply::ProxyConnectionRefusedError;
}

void send(QNetworkAccessManager* manager, const std::shared_ptr<Exchange>& exchange) {
    const HttpPost& request = exchange->request;
    QNetworkRequest out(QUrl(QString::fromStdString(request.url)));
    for (const auto& [name, value] : request.headers) {
        out.setRawHeader(QByteArray::fromStdString(name), QByteArray::fromStdString(value));
    }
    out.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                     QNetworkRequest::ManualRedirectPolicy);
    // Each request on a connection of its own, closed after its answer: no
    // request goes out on a kept-alive connection the server may be closing
    // as it arrives, so none needs sending again.
    out.setRawHeader("Connection", "close");
    out.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    out.setHeader(QNetworkRequest::ContentLengthHeader,
                  static_cast<qlonglong>(request.body.size()));
    // The limit is the loop's timer, not Qt's.
    out.setTransferTimeout(0);
    auto* body = new OneShotBody(QByteArray::fromStdString(request.body));
    QNetworkReply* reply = manager->post(out, body);
    body->setParent(reply);
    exchange->reply = reply;
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, exchange] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > exchange->cap) {
            abandon(*exchange, HttpAnswer::Outcome::tooLarge);
        }
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, exchange] {
        if (reply->bytesAvailable() > exchange->cap) {
            abandon(*exchange, HttpAnswer::Outcome::tooLarge);
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, exchange] {
        reply->deleteLater();
        if (exchange->timer != 0) {
            exchange->loop->cancelTimer(exchange->timer);
            exchange->timer = 0;
        }
        HttpAnswer answer;
        if (exchange->abandoned) {
            answer.outcome = *exchange->abandoned;
        } else if (const QVariant status =
                       reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
                   !status.isValid() || cutOff(reply)) {
            answer.outcome = HttpAnswer::Outcome::noAnswer;
        } else if (reply->bytesAvailable() > exchange->cap) {
            answer.outcome = HttpAnswer::Outcome::tooLarge;
        } else {
            answer.outcome = HttpAnswer::Outcome::answered;
            answer.status = status.toInt();
            answer.body = reply->readAll().toStdString();
        }
        exchange->promise.setValue(std::move(answer));
    });
}

}  // namespace

QNetworkHttpClient::QNetworkHttpClient(qint64 replyCap)
    : manager_(new QNetworkAccessManager()), replyCap_(replyCap) {
    manager_->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

QNetworkHttpClient::~QNetworkHttpClient() {
    // A process-wide client may outlast the Qt application at exit: it is
    // then left to the process's end.
    if (QCoreApplication::instance() != nullptr) {
        manager_->deleteLater();
    }
}

engine::Future<HttpAnswer> QNetworkHttpClient::post(HttpPost request) {
    auto exchange = std::make_shared<Exchange>();
    exchange->loop = &engine::Scheduler::current();
    exchange->cap = replyCap_;
    if (request.limit) {
        std::weak_ptr<Exchange> weak = exchange;
        exchange->timer = exchange->loop->startTimer(*request.limit, [weak] {
            if (auto e = weak.lock()) {
                e->timer = 0;
                abandon(*e, HttpAnswer::Outcome::timedOut);
            }
        });
    }
    exchange->request = std::move(request);
    engine::Future<HttpAnswer> answer = exchange->promise.future();
    send(manager_, exchange);
    return answer;
}

}  // namespace veltrakin::platform
