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

// Why a request was abandoned before Qt finished it, if it was.
struct RequestState {
    std::optional<HttpAnswer::Outcome> abandoned;
    engine::Scheduler::TimerId timer = 0;
};

void abandon(QNetworkReply* reply, RequestState& state, HttpAnswer::Outcome why) {
    if (state.abandoned) {
        return;
    }
    state.abandoned = why;
    reply->abort();  // finishes the reply at once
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
    engine::Promise<HttpAnswer> promise;
    QNetworkRequest out(QUrl(QString::fromStdString(request.url)));
    for (const auto& [name, value] : request.headers) {
        out.setRawHeader(QByteArray::fromStdString(name), QByteArray::fromStdString(value));
    }
    out.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                     QNetworkRequest::ManualRedirectPolicy);
    // The limit is the loop's timer below, not Qt's.
    out.setTransferTimeout(0);
    QNetworkReply* reply = manager_->post(out, QByteArray::fromStdString(request.body));

    auto state = std::make_shared<RequestState>();
    engine::Scheduler* loop = &engine::Scheduler::current();
    const qint64 cap = replyCap_;
    if (request.limit) {
        QPointer<QNetworkReply> guarded(reply);
        state->timer = loop->startTimer(*request.limit, [state, guarded] {
            state->timer = 0;
            if (guarded) {
                abandon(guarded, *state, HttpAnswer::Outcome::timedOut);
            }
        });
    }
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, state, cap] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > cap) {
            abandon(reply, *state, HttpAnswer::Outcome::tooLarge);
        }
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, state, cap] {
        if (reply->bytesAvailable() > cap) {
            abandon(reply, *state, HttpAnswer::Outcome::tooLarge);
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [promise, reply, state, loop, cap] {
        if (state->timer != 0) {
            loop->cancelTimer(state->timer);
            state->timer = 0;
        }
        reply->deleteLater();
        HttpAnswer answer;
        if (state->abandoned) {
            answer.outcome = *state->abandoned;
        } else if (const QVariant status =
                       reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
                   !status.isValid()) {
            answer.outcome = HttpAnswer::Outcome::noAnswer;
        } else if (reply->bytesAvailable() > cap) {
            answer.outcome = HttpAnswer::Outcome::tooLarge;
        } else {
            answer.outcome = HttpAnswer::Outcome::answered;
            answer.status = status.toInt();
            answer.body = reply->readAll().toStdString();
        }
        promise.setValue(std::move(answer));
    });
    return promise.future();
}

}  // namespace veltrakin::platform
