// A small HTTP/1.1 server on 127.0.0.1 for tests (cpp-httplib on threads of
// its own): it records each request and answers with the canned reply of
// the test, or not at all.
#pragma once

#include <QtGlobal>
#include <map>
#include <memory>
#include <string>
#include <utility>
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
    std::vector<std::pair<std::string, std::string>> headers = {};  // added to the reply
};

class HttpStub {
  public:
    HttpStub();
    ~HttpStub();  // releases held requests and stops serving
    HttpStub(const HttpStub&) = delete;
    HttpStub& operator=(const HttpStub&) = delete;

    quint16 port() const { return port_; }
    std::string hostAndPort() const { return "127.0.0.1:" + std::to_string(port()); }
    std::string url(const std::string& path) const { return "http://" + hostAndPort() + path; }

    void setReply(StubReply reply);
    // One reply for each next request, in order; the last one then answers
    // every later request. Not empty.
    void setReplies(std::vector<StubReply> replies);
    // The requests received so far, in order (a copy: the server adds to
    // them on its own threads).
    std::vector<StubRequest> requests() const;

  private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
    quint16 port_ = 0;
};

}  // namespace veltrakin::matchmaking::testing
