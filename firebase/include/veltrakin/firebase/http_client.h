// HTTP POST for the REST services, answered on the application's loop.
#pragma once

#include <QtGlobal>
#include <map>
#include <memory>
#include <string>

#include "veltrakin/engine/async/future.h"
#include "veltrakin/engine/async/scheduler.h"

namespace veltrakin::firebase {

class IoThread;

struct HttpResponse {
    // No answer at all (refused, reset, timed out): the status is 0.
    bool noAnswer = false;
    int status = 0;
    std::string body;
};

class HttpClient {
  public:
    virtual ~HttpClient() = default;
    virtual engine::Future<HttpResponse> post(const std::string& url,
                                              const std::string& contentType,
                                              const std::string& body) = 0;
};

// Qt Network on the worker thread. A request without an answer within the
// time limit, or with a reply larger than the cap, counts as no answer. No
// redirect is followed: its status is the answer.
class QtHttpClient : public HttpClient {
  public:
    static constexpr qint64 kDefaultReplyCap = 4 * 1024 * 1024;

    QtHttpClient(IoThread& io, engine::Scheduler& loop, int timeoutMs = 30000,
                 qint64 replyCap = kDefaultReplyCap);
    ~QtHttpClient() override;
    engine::Future<HttpResponse> post(const std::string& url, const std::string& contentType,
                                      const std::string& body) override;

  private:
    struct Core;
    IoThread& io_;
    engine::Scheduler& loop_;
    int timeoutMs_;
    qint64 replyCap_;
    std::shared_ptr<Core> core_;
};

}  // namespace veltrakin::firebase
