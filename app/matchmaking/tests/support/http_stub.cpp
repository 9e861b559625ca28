/*
 * Runs a cpp-httplib server on a free loopback port, with its accept loop on a thread of its own,
 * and routes every GET, POST, PUT and DELETE to one handler. The handler records each request and
 * answers from any queued replies first, then from the standing reply, under a mutex it shares
 * with the test's thread. A silent reply holds its worker until destruction sets stopping. The
 * destructor releases those waits before stopping the server, so the listening thread can be
 * joined.
 */
#include "http_stub.h"

#include <httplib.h>
#include <QByteArray>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace veltrakin::matchmaking::testing {

struct HttpStub::Shared {
    httplib::Server server;
    std::thread thread;
    mutable std::mutex mutex;
    std::condition_variable released;
    bool stopping = false;
    StubReply reply;
    std::deque<StubReply> ahead;  // answered first, one each, before `reply`
    std::vector<StubRequest> requests;

    void handle(const httplib::Request& in, httplib::Response& out) {
        StubRequest seen{in.method, in.target, {}, in.body};
        for (const auto& [name, value] : in.headers) {
            // Header names are lower-cased so that tests can look them up in one spelling,
            // whatever case the client sent.
            seen.headers[QByteArray::fromStdString(name).toLower().toStdString()] = value;
        }
        std::unique_lock lock(mutex);
        requests.push_back(std::move(seen));
        // The standing reply is copied under the lock, and a queued reply is used up instead when
        // one is waiting, so a setReplies sequence is answered one reply per request, in arrival
        // order.
        StubReply answer = reply;
        if (!ahead.empty()) {
            answer = std::move(ahead.front());
            ahead.pop_front();
        }
        if (answer.silent) {
            // The condition variable releases the lock while waiting, so other requests can still
            // be recorded and answered while this one hangs.
            released.wait(lock, [this] { return stopping; });
            return;
        }
        lock.unlock();
        out.status = answer.status;
        for (const auto& [name, value] : answer.headers) {
            out.set_header(name, value);
        }
        // Closing after each reply gives a client that reads until the peer hangs up a clear end
        // to every answer.
        out.set_header("Connection", "close");
        if (!answer.body.empty()) {
            out.set_content(answer.body, answer.contentType);
        }
    }
};

HttpStub::HttpStub() : shared_(std::make_shared<Shared>()) {
    // The handler keeps a raw pointer into Shared; it stays valid because the destructor joins the
    // serving thread before shared_ is released.
    auto handler = [shared = shared_.get()](const httplib::Request& in, httplib::Response& out) {
        shared->handle(in, out);
    };
    shared_->server.Get(".*", handler);
    shared_->server.Post(".*", handler);
    shared_->server.Put(".*", handler);
    shared_->server.Delete(".*", handler);
    const int port = shared_->server.bind_to_any_port("127.0.0.1");
    if (port <= 0) {
        throw std::runtime_error("stub: cannot listen");
    }
    port_ = static_cast<quint16>(port);
    shared_->thread = std::thread([shared = shared_.get()] { shared->server.listen_after_bind(); });
    // Stopping works only once the accept loop runs.
    while (!shared_->server.is_running()) {
        std::this_thread::yield();
    }
}

HttpStub::~HttpStub() {
    {
        // stopping is set under the mutex, so a handler cannot check the predicate and then miss
        // the notification.
        std::lock_guard lock(shared_->mutex);
        shared_->stopping = true;
    }
    shared_->released.notify_all();
    shared_->server.stop();
    shared_->thread.join();
}

// This also clears any queued replies, so setReply overrides an unfinished setReplies sequence.
void HttpStub::setReply(StubReply reply) {
    std::lock_guard lock(shared_->mutex);
    shared_->reply = std::move(reply);
    shared_->ahead.clear();
}

void HttpStub::setReplies(std::vector<StubReply> replies) {
    std::lock_guard lock(shared_->mutex);
    // The last element becomes the standing reply and the rest queue ahead of it in order; for {A,
    // B, C} the stub answers A, then B, then C for every later request.
    shared_->reply = replies.back();
    replies.pop_back();
    shared_->ahead.assign(replies.begin(), replies.end());
}

std::vector<StubRequest> HttpStub::requests() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->requests;
}

}  // namespace veltrakin::matchmaking::testing
