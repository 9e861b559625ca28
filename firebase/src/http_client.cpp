#include "veltrakin/firebase/http_client.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>
#include <cstdint>

#include "pending_results.h"
#include "veltrakin/firebase/io_thread.h"

namespace veltrakin::firebase {

// Loop-side state: the promises of requests in flight, by id. Promises stay on
// the loop thread; the worker only hands back an id and a response.
struct QtHttpClient::Core {
    std::map<std::uint64_t, engine::Promise<HttpResponse>> pending;
    std::uint64_t next = 1;
};

namespace {

// One network manager per worker thread, made on first use there.
QNetworkAccessManager* managerFor(QObject* context) {
    auto* manager = context->findChild<QNetworkAccessManager*>("firebase-http");
    if (manager == nullptr) {
        manager = new QNetworkAccessManager(context);
        manager->setObjectName("firebase-http");
        manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    }
    return manager;
}

}  // namespace

QtHttpClient::QtHttpClient(IoThread& io, engine::Scheduler& loop, int timeoutMs, qint64 replyCap)
    : io_(io),
      loop_(loop),
      timeoutMs_(timeoutMs),
      replyCap_(replyCap),
      core_(std::make_shared<Core>()) {}

QtHttpClient::~QtHttpClient() = default;

engine::Future<HttpResponse> QtHttpClient::post(const std::string& url,
                                                const std::string& contentType,
                                                const std::string& body) {
    auto id = core_->next++;
    engine::Promise<HttpResponse> promise;
    core_->pending.emplace(id, promise);
    std::weak_ptr<Core> weak = core_;
    engine::Scheduler* loop = &loop_;
    QObject* context = io_.context();
    int timeout = timeoutMs_;
    qint64 cap = replyCap_;
    io_.run([=] {
        QNetworkRequest request(QUrl(QString::fromStdString(url)));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QString::fromStdString(contentType));
        request.setTransferTimeout(timeout);
        // The bodies carry passwords and tokens: a redirect is an answer,
        // never followed.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::ManualRedirectPolicy);
        QNetworkReply* reply = managerFor(context)->post(request, QByteArray::fromStdString(body));
        auto tooLarge = std::make_shared<bool>(false);
        QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, tooLarge, cap] {
            if (reply->bytesAvailable() > cap && !*tooLarge) {
                *tooLarge = true;
                reply->abort();
            }
        });
        QObject::connect(reply, &QNetworkReply::finished, reply, [=] {
            HttpResponse response;
            QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            response.status = status.isValid() && !*tooLarge ? status.toInt() : 0;
            // Refused, reset, timed out, TLS failure, a reply too large to
            // read: no HTTP answer at all.
            response.noAnswer = response.status == 0;
            if (!response.noAnswer) {
                response.body = reply->readAll().toStdString();
            }
            reply->deleteLater();
            settlePendingOnLoop(loop, weak, id, response);
        });
    });
    return promise.future();
}

}  // namespace veltrakin::firebase
