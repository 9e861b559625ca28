// The Qt Network HTTP client against a loopback server that ends each
// connection as the case says: a connection closed or reset before any byte
// of the answer is tried once more, an answer that began is never sent again.
#include "app/platform/qnetwork_http_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "qt_loop.h"
#include "veltrakin/engine/async/manual_scheduler.h"

namespace veltrakin::platform {
namespace {

using matchmaking::HttpAnswer;
using matchmaking::HttpPost;

// How the server answers one request.
enum class Ending {
    keep,       // answers 200 in full and keeps the connection for the next
    close,      // closes without a byte
    reset,      // resets without a byte
    cutAnswer,  // sends the head and part of the body, then closes
    answer,     // answers 200 in full and closes
};

// Serves one connection after another; each request read is answered as
// the next entry of the plan says (the last one again once the plan runs out).
class ScriptedServer {
  public:
    explicit ScriptedServer(std::vector<Ending> plan) : plan_(std::move(plan)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(listener_, 16) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            ADD_FAILURE() << "cannot listen";
        }
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~ScriptedServer() {
        stopping_ = true;
        thread_.join();
        ::close(listener_);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/call"; }
    // Requests read to their end so far.
    int requests() const { return requests_; }

  private:
    void serve() {
        std::size_t next = 0;
        while (!stopping_) {
            pollfd p{listener_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) {
                continue;
            }
            int fd = ::accept(listener_, nullptr, nullptr);
            if (fd < 0) {
                continue;
            }
            while (!stopping_ && readRequest(fd)) {
                ++requests_;
                if (!end(fd, plan_[std::min(next++, plan_.size() - 1)])) {
                    break;
                }
            }
            ::close(fd);
        }
    }
    // Reads the head and the body its Content-Length gives; false when the
    // client went away or the server stops first.
    bool readRequest(int fd) {
        std::string in;
        std::size_t headEnd = std::string::npos;
        std::size_t want = 0;
        char buffer[4096];
        for (;;) {
            if (headEnd != std::string::npos && in.size() >= headEnd + 4 + want) {
                return true;
            }
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) {
                if (stopping_) {
                    return false;
                }
                continue;
            }
            ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) {
                return false;
            }
            in.append(buffer, static_cast<std::size_t>(n));
            if (headEnd == std::string::npos &&
                (headEnd = in.find("\r\n\r\n")) != std::string::npos) {
                auto at = in.find("ontent-Length: ");
                want = at < headEnd ? std::stoul(in.substr(at + 15)) : 0;
            }
        }
    }
    // Answers as told; false when the connection is to end.
    static bool end(int fd, Ending how) {
        auto send = [fd](const std::string& text) {
            (void)::send(fd, text.data(), text.size(), MSG_NOSIGNAL);
        };
        const std::string body = "{\"result\":1}\n";
        const std::string head =
            "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: ";
        switch (how) {
            case Ending::keep:
                send(head + std::to_string(body.size()) + "\r\n\r\n" + body);
                return true;
            case Ending::close:
                break;
            case Ending::reset: {
                linger hard{1, 0};
                ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
                break;
            }
            case Ending::cutAnswer:
                send(head + "40\r\nConnection: close\r\n\r\n{\"result\":");
                break;
            case Ending::answer:
                send(head + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
                break;
        }
        return false;
    }

    std::vector<Ending> plan_;
    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    std::atomic<int> requests_{0};
};

// The client's second request goes out on the connection the first one's
// answer left open.
TEST(QNetworkHttpClientTest, AReusedConnectionClosedBeforeAnyByteOfTheAnswerIsTriedOnceMore) {
    struct Case {
        const char* name;
        std::vector<Ending> plan;
        HttpAnswer::Outcome outcome;
        int requests;
    } const cases[] = {
        {"closed, then answered",
         {Ending::keep, Ending::close, Ending::answer},
         HttpAnswer::Outcome::answered,
         3},
        {"reset, then answered",
         {Ending::keep, Ending::reset, Ending::answer},
         HttpAnswer::Outcome::answered,
         3},
        // (Qt Network may try again itself before the client sees the close.)
        {"closed every time", {Ending::keep, Ending::close}, HttpAnswer::Outcome::noAnswer, 0},
        // An answer began: the request may have taken effect, and a cut-off
        // answer is no answer.
        {"answer cut off",
         {Ending::keep, Ending::cutAnswer, Ending::answer},
         HttpAnswer::Outcome::noAnswer,
         2},
        {"answered", {Ending::keep}, HttpAnswer::Outcome::answered, 2},
    };
    veltrakin::testing::ensureQtApp();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::ManualScheduler loop;
        engine::ScopedScheduler scope(loop);
        ScriptedServer server(c.plan);
        QNetworkHttpClient client;
        auto post = [&] {
            HttpPost request{server.url(),
                             {{"Content-Type", "application/json"}},
                             R"({"data":1})",
                             std::chrono::seconds(60)};
            auto answer = client.post(request);
            EXPECT_TRUE(veltrakin::testing::pumpUntil(loop, [&] { return answer.isReady(); }));
            return answer.isReady() ? answer.value() : HttpAnswer{};
        };
        ASSERT_EQ(post().status, 200);
        HttpAnswer second = post();
        EXPECT_EQ(second.outcome, c.outcome);
        if (c.outcome == HttpAnswer::Outcome::answered) {
            EXPECT_EQ(second.status, 200);
            EXPECT_EQ(second.body, "{\"result\":1}\n");
        }
        if (c.requests > 0) {
            EXPECT_EQ(server.requests(), c.requests);
        }
    }
}

}  // namespace
}  // namespace veltrakin::platform
