// HTTP POST for the REST services, answered on the application's loop.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "ve/async/future.h"
#include "ve/async/scheduler.h"

namespace fbclient {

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
    virtual ve::Future<HttpResponse> post(const std::string& url, const std::string& contentType,
                                          const std::string& body) = 0;
};

// Qt Network on the worker thread. A request without an answer within the
// time limit counts as no answer.
class QtHttpClient : public HttpClient {
  public:
    QtHttpClient(IoThread& io, ve::Scheduler& loop, int timeoutMs = 30000);
    ~QtHttpClient() override;
    ve::Future<HttpResponse> post(const std::string& url, const std::string& contentType,
                                  const std::string& body) override;

  private:
    struct Core;
    IoThread& io_;
    ve::Scheduler& loop_;
    int timeoutMs_;
    std::shared_ptr<Core> core_;
};

}  // namespace fbclient
