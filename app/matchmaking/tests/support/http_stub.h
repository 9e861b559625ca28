// A small HTTP/1.1 server on 127.0.0.1 for tests: it records each request
// and answers with the canned reply of the test (or not at all), over a real
// socket on the Qt loop of the test's thread.
#pragma once

#include <QTcpServer>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace veltrakin::matchmaking::testing {

struct StubRequest {
    std::string method;
    std::string target;                          // path and query as sent
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
};

struct StubReply {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
    bool silent = false;  // hold the request and never answer
};

class HttpStub : public QObject {
  public:
    HttpStub();
    ~HttpStub() override;

    quint16 port() const { return server_.serverPort(); }
    std::string hostAndPort() const { return "127.0.0.1:" + std::to_string(port()); }
    std::string url(const std::string& path) const { return "http://" + hostAndPort() + path; }

    void setReply(StubReply reply) { reply_ = std::move(reply); }
    const std::vector<StubRequest>& requests() const { return requests_; }

  private:
    void onConnection();

    QTcpServer server_;
    StubReply reply_;
    std::vector<StubRequest> requests_;
};

}  // namespace veltrakin::matchmaking::testing
