// The Qt Network HTTP client against a loopback server that ends each
// connection as the case says: every request goes on a connection of its own,
// and one the server has read is never sent again, whether its connection
// closes before the answer or in the middle of it.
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
    keep,       // answers 200 in full and keeps the connection, unless asked to close it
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
    // Connections taken so far.
    int connections() const { return connections_; }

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
            ++connections_;
            bool asksClose = false;
            while (!stopping_ && readRequest(fd, asksClose, stopping_)) {
                ++requests_;
                Ending how = plan_[std::min(next++, plan_.size() - 1)];
                if (how == Ending::keep && asksClose) {
                    how = Ending::answer;
                }
                if (!end(fd, how)) {
                    break;
                }
            }
            ::close(fd);
        }
    }
    // Reads the head and the body its Content-Length gives, and whether the
    // head asks for the connection to close; false when the client went away
    // or the server stops first.
    static bool readRequest(int fd, bool& asksClose, const std::atomic<bool>& stopping) {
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
                if (stopping) {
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
                asksClose = in.find("\r\nConnection: close\r\n") < headEnd;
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
    std::atomic<int> connections_{0};
};

// Two requests one after the other; the second ends as the case says.
TEST(QNetworkHttpClientTest, ARequestTheServerReadIsNeverSentAgain) {
    struct Case {
        const char* name;
        std::vector<Ending> plan;
        HttpAnswer::Outcome outcome;
    } const cases[] = {
        // The server keeps a connection unless the request asks it to close
        // it: the client does, so no request goes out on a kept-alive one.
        {"answered", {Ending::keep, Ending::keep}, HttpAnswer::Outcome::answered},
        // The request may have taken effect: no answer, and no second try.
        {"closed before the answer", {Ending::keep, Ending::close}, HttpAnswer::Outcome::noAnswer},
        {"reset before the answer", {Ending::keep, Ending::reset}, HttpAnswer::Outcome::noAnswer},
        {"answer cut off", {Ending::keep, Ending::cutAnswer}, HttpAnswer::Outcome::noAnswer},
    };
    veltrakin::testing::ensureQtApp();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::ManualScheduler loop;
        engine::ScopedScheduler scope(loop);
        // After the plan, every request is answered: a second try would be.
        std::vector<Ending> plan = c.plan;
        plan.push_back(Ending::answer);
        ScriptedServer server(plan);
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
        EXPECT_EQ(server.requests(), 2);
        EXPECT_EQ(server.connections(), 2);
    }
}

}  // namespace
}  // namespace veltrakin::platform
