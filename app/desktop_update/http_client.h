// The HTTP client self-update uses, behind a port: GET with the body
// streamed in bounded pieces. Redirects are followed by the client (at most
// five, never from https to http).
#pragma once

#include <QUrl>
#include <memory>
#include <optional>
#include <string>

#include "veltrakin/engine/async/future.h"

namespace veltrakin::desktop_update {

class HttpResponse {
  public:
    virtual ~HttpResponse() = default;
    // The status of the final reply; fails with HttpException when none came.
    virtual engine::Future<int> status() = 0;
    // The next piece of the body, none at its end; fails with HttpException
    // when the transfer breaks. One request at a time.
    virtual engine::Future<std::optional<std::string>> nextChunk() = 0;
    // Stops the transfer; a pending or later nextChunk fails.
    virtual void abort() = 0;
};

class HttpClient {
  public:
    virtual ~HttpClient() = default;
    virtual std::shared_ptr<HttpResponse> get(const QUrl& url) = 0;
};

// Reads the whole body (for small replies such as the announcement).
engine::Future<std::string> readWholeBody(std::shared_ptr<HttpResponse> response);

}  // namespace veltrakin::desktop_update
