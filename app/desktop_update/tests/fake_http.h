// An HTTP client on the loop with replies the test sets: a status, the body
// in pieces, and optionally a cut (the transfer breaks after the pieces) or
// a stall (no piece ever comes after them).
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/desktop_update/http_client.h"
#include "app/desktop_update/update_errors.h"

namespace veltrakin::desktop_update::testing {

// Unreachable fails status(); cut fails the chunk asked for after the last piece; stall answers it
// with a future that only abort settles.
struct FakeReply {
    int status = 200;
    std::vector<std::string> chunks;
    bool cut = false;
    bool stall = false;
    bool unreachable = false;
};

class FakeResponse : public HttpResponse {
  public:
    explicit FakeResponse(FakeReply reply) : reply_(std::move(reply)) {
        pending_.assign(reply_.chunks.begin(), reply_.chunks.end());
    }
    // Unreachable is checked before aborted, so an unreachable reply always reports the refused
    // connection.
    engine::Future<int> status() override {
        if (reply_.unreachable) {
            return engine::makeErrorFuture<int>(HttpException("connection refused"));
        }
        if (aborted) {
            return engine::makeErrorFuture<int>(HttpException("aborted"));
        }
        return engine::makeReadyFuture(reply_.status);
    }
    engine::Future<std::optional<std::string>> nextChunk() override {
        using R = std::optional<std::string>;
        if (aborted) {
            return engine::makeErrorFuture<R>(HttpException("aborted"));
        }
        // Pieces come out in the order given, and served counts each one handed out.
        if (!pending_.empty()) {
            ++served;
            std::string chunk = pending_.front();
            pending_.pop_front();
            return engine::makeReadyFuture(R(std::move(chunk)));
        }
        // Cut wins over stall when both are set.
        if (reply_.cut) {
            return engine::makeErrorFuture<R>(HttpException("connection closed"));
        }
        if (reply_.stall) {
            // Each stalled call replaces the promise, so abort fails only the newest stalled
            // future.
            stalled_ = engine::Promise<R>();
            return stalled_->future();
        }
        // An empty optional marks the end of the body.
        return engine::makeReadyFuture(R());
    }
    // The promise is taken out before it is failed, so a second abort does not fail it again.
    void abort() override {
        aborted = true;
        if (stalled_) {
            auto p = *stalled_;
            stalled_.reset();
            p.setException(HttpException("aborted"));
        }
    }

    std::size_t served = 0;
    bool aborted = false;

  private:
    FakeReply reply_;
    std::deque<std::string> pending_;
    std::optional<engine::Promise<std::optional<std::string>>> stalled_;
};

class FakeHttpClient : public HttpClient {
  public:
    // Every URL is recorded in requested; a URL without a set reply gets status 404 and no body.
    // last keeps the newest response so a test can read its served and aborted.
    std::shared_ptr<HttpResponse> get(const QUrl& url) override {
        requested.push_back(url.toString().toStdString());
        auto it = replies.find(url.toString().toStdString());
        FakeReply reply = it == replies.end() ? FakeReply{404, {}} : it->second;
        last = std::make_shared<FakeResponse>(reply);
        return last;
    }
    std::map<std::string, FakeReply> replies;
    std::vector<std::string> requested;
    std::shared_ptr<FakeResponse> last;
};

}  // namespace veltrakin::desktop_update::testing
