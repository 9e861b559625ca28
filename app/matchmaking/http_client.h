// What the crew features need of HTTP: one POST and its answer, for the
// callables and the sign-in's token exchange. No redirect is ever followed
// (a 3xx is an answer like any other, so a token or secret in the request
// goes nowhere but to the address asked for), and a reply larger than the
// client's cap is not read.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "veltrakin/engine/async/future.h"

namespace veltrakin::matchmaking {

struct HttpPost {
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // Abandons the request after this long on the loop's clock; none: the
    // caller bounds it.
    std::optional<std::chrono::milliseconds> limit;
};

struct HttpAnswer {
    enum class Outcome {
        answered,  // status and body as the server sent them
        noAnswer,  // refused, reset, TLS failure: no HTTP answer at all
        timedOut,  // the request's limit passed first
        tooLarge,  // the reply passed the client's cap and was dropped
    };
    Outcome outcome = Outcome::noAnswer;
    int status = 0;
    std::string body;
};

class HttpClient {
  public:
    virtual ~HttpClient() = default;
    // Completes on the loop; never fails (every outcome is an answer).
    virtual engine::Future<HttpAnswer> post(HttpPost request) = 0;
};

}  // namespace veltrakin::matchmaking
