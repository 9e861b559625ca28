/*
 * Wraps a QNetworkReply in an HttpResponse whose status and body arrive through engine futures.
 * get builds the request, starts it on the manager and attaches the response to the reply's
 * readyRead and finished signals. Each signal settles the status once it is known and serves a
 * waiting nextChunk from the reply's buffer. The body ends with an empty optional; a transport
 * failure or abort completes waiting promises with HttpException. Dropping the last shared pointer
 * aborts the reply.
 */
#include "app/platform/update/qt_http_client.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslConfiguration>
#include <algorithm>

#include "app/desktop_update/update_constants.h"
#include "app/desktop_update/update_errors.h"
#include "veltrakin/engine/async/error_route.h"

namespace veltrakin::desktop_update {
namespace {

// enable_shared_from_this lets the signal handlers hold only a weak pointer, so they do nothing
// once the response is gone.
class QtHttpResponse : public HttpResponse, public std::enable_shared_from_this<QtHttpResponse> {
  public:
    explicit QtHttpResponse(QNetworkReply* reply) : reply_(reply) {
        // Nobody may ask for the status of a reply that is dropped early.
        statusPromise_.future().ignore();
    }
    // The reply is disconnected before abort so its signals no longer reach this object.
    // deleteLater leaves the actual deletion to the event loop.
    ~QtHttpResponse() override {
        if (reply_) {
            reply_->disconnect();
            reply_->abort();
            reply_->deleteLater();
        }
    }

    // Must run after a shared_ptr owns the object, since weak_from_this is empty before that; get
    // calls it right after make_shared. Each handler locks the weak pointer and calls the member
    // inside engine::runGuarded. The connections use reply_ as their context, so they end when the
    // reply is deleted.
    void attach() {
        std::weak_ptr<QtHttpResponse> weak = weak_from_this();
        auto guarded = [weak](void (QtHttpResponse::*member)()) {
            return [weak, member] {
                engine::runGuarded(engine::kZoneTag, [&] {
                    if (auto self = weak.lock()) {
                        ((*self).*member)();
                    }
                });
            };
        };
        QObject::connect(reply_, &QNetworkReply::readyRead, reply_,
                         guarded(&QtHttpResponse::onProgress));
        QObject::connect(reply_, &QNetworkReply::finished, reply_,
                         guarded(&QtHttpResponse::onFinished));
    }

    // The status settles once. It takes the code as soon as the headers carry one, or an exception
    // when the reply finishes without a usable code or is aborted.
    engine::Future<int> status() override { return statusPromise_.future(); }

    // Settles at once if bytes are already buffered or the reply has finished; otherwise the
    // promise waits for the next readyRead or finished. A second call made before the last future
    // settles overwrites the stored promise.
    engine::Future<std::optional<std::string>> nextChunk() override {
        engine::Promise<std::optional<std::string>> promise;
        auto future = promise.future();
        pendingChunk_ = promise;
        serveChunk();
        return future;
    }

    // aborted_ makes every later nextChunk fail at once. Clearing reply_ keeps resolveStatus,
    // serveChunk and the destructor away from the reply.
    void abort() override {
        aborted_ = true;
        if (reply_) {
            reply_->disconnect();
            reply_->abort();
            reply_->deleteLater();
            reply_ = nullptr;
        }
        failPending("aborted");
        if (!statusPromise_.isCompleted()) {
            statusPromise_.setException(HttpException("aborted"));
        }
    }

  private:
    // A code is taken as soon as the headers arrive, before the body ends. Redirect errors are
    // excluded because the code then belongs to a redirect, not to a final answer. Without a code,
    // failure waits for finished_, since headers may still arrive.
    void resolveStatus() {
        if (statusPromise_.isCompleted() || !reply_) {
            return;
        }
        const QVariant code = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (code.isValid() && reply_->error() != QNetworkReply::TooManyRedirectsError &&
            reply_->error() != QNetworkReply::InsecureRedirectError) {
            statusPromise_.setValue(code.toInt());
        } else if (finished_) {
            statusPromise_.setException(
                HttpException("request failed: " + reply_->errorString().toStdString()));
        }
    }

    void onProgress() {
        resolveStatus();
        serveChunk();
    }

    void onFinished() {
        finished_ = true;
        resolveStatus();
        serveChunk();
    }

    void failPending(const std::string& why) {
        if (auto promise = takePending()) {
            promise->setException(HttpException(why));
        }
    }

    // Moving out of an optional leaves it engaged with a moved-from promise, so the reset is what
    // marks nothing as pending.
    std::optional<engine::Promise<std::optional<std::string>>> takePending() {
        auto promise = std::move(pendingChunk_);
        pendingChunk_.reset();
        return promise;
    }

    // Each chunk holds at most kReadBufferSize bytes: with 300000 bytes buffered, the first call
    // yields 262144 and the next 37856. Buffered bytes are handed out before the end or a
    // transport error is reported, so data received before a failure still reaches the reader.
    void serveChunk() {
        if (!pendingChunk_) {
            return;
        }
        if (aborted_ || !reply_) {
            failPending("aborted");
            return;
        }
        if (const qint64 available = reply_->bytesAvailable(); available > 0) {
            // Straight from the reply's buffer into the piece: one copy.
            std::string bytes(
                static_cast<std::size_t>(std::min(available, QtHttpClient::kReadBufferSize)), '\0');
            const qint64 n = reply_->read(bytes.data(), static_cast<qint64>(bytes.size()));
            if (n < 0) {
                failPending("transfer failed: " + reply_->errorString().toStdString());
                return;
            }
            bytes.resize(static_cast<std::size_t>(n));
            takePending()->setValue(std::optional<std::string>(std::move(bytes)));
            return;
        }
        if (!finished_) {
            return;
        }
        // Qt's range from ContentAccessDenied to UnknownServerError covers HTTP error statuses. A
        // 404 gives ContentNotFoundError, and its body ends normally with an empty chunk. The two
        // redirect errors fall inside that range but still count as transport failures.
        const auto error = reply_->error();
        // An HTTP error status is a complete reply; only transport errors fail.
        const bool transportError =
            error != QNetworkReply::NoError && !(error >= QNetworkReply::ContentAccessDenied &&
                                                 error <= QNetworkReply::UnknownServerError &&
                                                 error != QNetworkReply::TooManyRedirectsError &&
                                                 error != QNetworkReply::InsecureRedirectError);
        if (transportError) {
            failPending("transfer failed: " + reply_->errorString().toStdString());
            return;
        }
        takePending()->setValue(std::optional<std::string>());
    }

    QPointer<QNetworkReply> reply_;
    engine::Promise<int> statusPromise_;
    std::optional<engine::Promise<std::optional<std::string>>> pendingChunk_;
    bool finished_ = false;
    bool aborted_ = false;
};

}  // namespace

// Qt's NoLessSafeRedirectPolicy follows redirects except those from HTTPS to HTTP.
QtHttpClient::QtHttpClient(QList<QSslCertificate> extraAuthorities)
    : manager_(std::make_unique<QNetworkAccessManager>()),
      extraAuthorities_(std::move(extraAuthorities)) {
    manager_->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

QtHttpClient::~QtHttpClient() = default;

// Each call starts a new request. The returned response owns the reply and aborts it when dropped.
std::shared_ptr<HttpResponse> QtHttpClient::get(const QUrl& url) {
    QNetworkRequest request(url);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    // The time limits are the loop's timers, not the HTTP library's.
    request.setTransferTimeout(0);
    // The extra authorities are added to the default set rather than replacing it, so ordinary
    // hosts still verify.
    if (!extraAuthorities_.isEmpty()) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.addCaCertificates(extraAuthorities_);
        request.setSslConfiguration(tls);
    }
    QNetworkReply* reply = manager_->get(request);
    // Qt stops reading from the socket once this many bytes wait unread. A caller that asks for
    // chunks slowly therefore slows the download instead of growing memory.
    reply->setReadBufferSize(kReadBufferSize);
    auto response = std::make_shared<QtHttpResponse>(reply);
    response->attach();
    return response;
}

}  // namespace veltrakin::desktop_update
