#include "app/matchmaking/data/http_functions_platform.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>

#include "app/diagnostics/diag_log.h"
#include "app/matchmaking/data/callable_protocol.h"

namespace veltrakin::matchmaking {
namespace {

ve::Future<ve::Value> callThrough(std::shared_ptr<HttpFunctionsPlatform> transport,
                                  std::string name, ve::Value data) {
    // Getting the token is outside the failure logging below.
    auto pendingToken = transport->idToken()();
    std::optional<std::string> token = co_await pendingToken;
    if (token && token->empty()) {
        token.reset();
    }
    const std::string tokenNote = std::string(" (token=") + (token ? "true" : "false") + ")";
    const auto& settings = transport->settings();
    try {
        std::string url =
            callableUrl(name, settings.projectId, settings.region, settings.emulatorHost);
        auto posted = postCallable(transport->client(), std::move(data), token, std::move(url));
        ve::Value result = co_await posted;
        ve::DiagLog::log("fn", name + " ok" + tokenNote);
        co_return result;
    } catch (const CallableException& failure) {
        ve::DiagLog::log("fn", name + " failed: " + failure.code() + tokenNote);
        throw;
    }
}

}  // namespace

HttpFunctionsPlatform::HttpFunctionsPlatform(Settings settings, IdTokenSource idToken,
                                             std::shared_ptr<QNetworkAccessManager> client)
    : settings_(std::move(settings)),
      idToken_(std::move(idToken)),
      client_(client ? std::move(client) : std::make_shared<QNetworkAccessManager>()) {}

HttpFunctionsPlatform::~HttpFunctionsPlatform() = default;

std::shared_ptr<FunctionsTransport> HttpFunctionsPlatform::delegateFor(const std::string& projectId,
                                                                       const std::string& region) {
    Settings settings{projectId, region, settings_.emulatorHost};
    return std::make_shared<HttpFunctionsPlatform>(std::move(settings), idToken_, client_);
}

ve::Future<ve::Value> HttpFunctionsPlatform::call(const std::string& name,
                                                  const CallableOptions& options, ve::Value data) {
    return httpsCallable(name, options).call(std::move(data));
}

HttpCallable HttpFunctionsPlatform::httpsCallable(const std::string& name,
                                                  CallableOptions options) {
    return HttpCallable(shared_from_this(), name, options);
}

ve::Future<ve::Value> HttpCallable::call(ve::Value data) const {
    return callThrough(transport_, name_, std::move(data));
}

ve::Future<ve::Value> postCallable(std::shared_ptr<QNetworkAccessManager> client, ve::Value data,
                                   std::optional<std::string> token, std::string url) {
    ve::Promise<ve::Value> promise;
    const std::string body = callableRequestBody(data);

    QNetworkRequest request(QUrl(QString::fromStdString(url)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
    if (token) {
        request.setRawHeader("Authorization",
                             QByteArray("Bearer ") + QByteArray::fromStdString(*token));
    }
    // The limit is the loop's timer below, not the HTTP library's.
    request.setTransferTimeout(0);

    QNetworkReply* reply = client->post(request, QByteArray::fromStdString(body));

    struct CallState {
        bool timedOut = false;
        ve::Scheduler::TimerId timer = 0;
    };
    auto state = std::make_shared<CallState>();
    ve::Scheduler* loop = &ve::Scheduler::current();
    QPointer<QNetworkReply> guarded(reply);
    state->timer = loop->startTimer(kCallableLimit, [state, guarded] {
        state->timedOut = true;
        if (guarded) {
            guarded->abort();
        }
    });

    QObject::connect(reply, &QNetworkReply::finished, reply, [promise, state, loop, reply] {
        loop->cancelTimer(state->timer);
        reply->deleteLater();
        if (state->timedOut) {
            promise.setException(CallableException("deadline-exceeded", "deadline-exceeded"));
            return;
        }
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!status.isValid()) {
            promise.setException(CallableException("internal", "internal"));
            return;
        }
        const QByteArray bytes = reply->readAll();
        try {
            promise.setValue(callableResultOf(status.toInt(),
                                              std::string_view(bytes.constData(), bytes.size())));
        } catch (...) {
            promise.setError(std::current_exception());
        }
    });
    return promise.future();
}

}  // namespace veltrakin::matchmaking
