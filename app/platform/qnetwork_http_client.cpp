#include "app/platform/qnetwork_http_client.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>

#include "veltrakin/engine/async/scheduler.h"

namespace veltrakin::platform {

using veltrakin::matchmaking::HttpAnswer;
using veltrakin::matchmaking::HttpPost;

namespace {

// One request, over at most two attempts.
struct Exchange {
    HttpPost request;
    engine::Promise<HttpAnswer> promise;
    engine::Scheduler* loop = nullptr;
    qint64 cap = 0;
    // Why the request was abandoned before Qt finished it, if it was.
    std::optional<HttpAnswer::Outcome> abandoned;
    engine::Scheduler::TimerId timer = 0;
    QPointer<QNetworkReply> reply;  // the attempt in flight
    bool retried = false;
};

void abandon(Exchange& exchange, HttpAnswer::Outcome why) {
    if (exchange.abandoned || !exchange.reply) {
        return;
    }
    exchange.abandoned = why;
    exchange.reply->abort();  // finishes the reply at once
}

// The server closed or reset the connection before the answer's head: no
// byte of an answer came. This is how a request ends that went out on a
// kept-alive connection just as the server closed it.
bool closedBeforeAnswer(QNetworkReply* reply) {
    return !reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid() &&
           reply->error() == QNetworkReply::RemoteHostClosedError;
}

// A network failure after the answer's head: the body was cut off.
bool cutOff(QNetworkReply* reply) {
    const auto error = reply->error();
    return error > QNetworkReply::NoError && error < QNetworkReply::ProxyConnectionRefusedError;
}

void attempt(QNetworkAccessManager* manager, const std::shared_ptr<Exchange>& exchange) {
    const HttpPost& request = exchange->request;
    QNetworkRequest out(QUrl(QString::fromStdString(request.url)));
    for (const auto& [name, value] : request.headers) {
        out.setRawHeader(QByteArray::fromStdString(name), QByteArray::fromStdString(value));
    }
    out.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                     QNetworkRequest::ManualRedirectPolicy);
    // The limit is the loop's timer, not Qt's.
    out.setTransferTimeout(0);
    QNetworkReply* reply = manager->post(out, QByteArray::fromStdString(request.body));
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
    QObject::connect(reply, &QNetworkReply::finished, reply, [manager, reply, exchange] {
        reply->deleteLater();
        if (!exchange->abandoned && !exchange->retried && closedBeforeAnswer(reply)) {
            // Once only: a second close is the server's answer.
            exchange->retried = true;
            attempt(manager, exchange);
            return;
        }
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
    attempt(manager_, exchange);
    return answer;
}

}  // namespace veltrakin::platform
