#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include <gtest/gtest.h>
#include <httplib.h>

#include "test_clients.h"

using namespace veltrakin::testing;

namespace {

// A raw connection, for clients that speak HTTP badly or slowly.
class RawConnection {
  public:
    explicit RawConnection(const std::string& hostPort) {
        auto colon = hostPort.rfind(':');
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(std::stoi(hostPort.substr(colon + 1))));
        ::inet_pton(AF_INET, hostPort.substr(0, colon).c_str(), &address.sin_addr);
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~RawConnection() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    bool connected() const { return fd_ >= 0; }
    void send(const std::string& text) {
        ASSERT_EQ(::send(fd_, text.data(), text.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(text.size()));
    }
    // Reads up to and including the blank line after a head; "" when the
    // connection ends first.
    std::string readHead() {
        std::string head;
        char c;
        while (head.size() < 4 || head.compare(head.size() - 4, 4, "\r\n\r\n") != 0) {
            if (::recv(fd_, &c, 1, 0) != 1) {
                return "";
            }
            head += c;
        }
        return head;
    }
    // The status line's code and the body of one response; 0 when the
    // connection ended without one.
    std::pair<int, std::string> readResponse() {
        std::string head = readHead();
        if (head.empty()) {
            return {0, ""};
        }
        std::size_t length = 0;
        if (auto at = head.find("Content-Length: "); at != std::string::npos) {
            length = std::stoul(head.substr(at + 16));
        }
        std::string body(length, '\0');
        std::size_t got = 0;
        while (got < length) {
            ssize_t n = ::recv(fd_, body.data() + got, length - got, 0);
            if (n <= 0) {
                return {0, ""};
            }
            got += static_cast<std::size_t>(n);
        }
        return {std::stoi(head.substr(9, 3)), body};
    }

  private:
    int fd_ = -1;
};

std::string clockPath(BackendProcess& b) {
    return "/emulator/v1/projects/" + b.project() + "/clock";
}

TEST(BackendProcessTest, HelpPrintsTheUsageAndSucceeds) {
    FILE* out = ::popen((BackendProcess::executable() + " --help").c_str(), "r");
    ASSERT_NE(out, nullptr);
    std::string text;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, out)) {
        text += buffer;
    }
    int status = ::pclose(out);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(text.rfind("usage: veltrakin-local-backend", 0), 0u) << text;
    EXPECT_NE(text.find("--help"), std::string::npos);
}

TEST(BackendProcessTest, AfterSigtermNewWorkIsRefusedAndWorkInFlightEnds) {
    BackendProcess b;
    // A kept-alive connection that already had an answer.
    RawConnection idle(b.auth());
    idle.send("GET " + clockPath(b) + " HTTP/1.1\r\nHost: x\r\n\r\n");
    ASSERT_EQ(idle.readResponse().first, 200);
    // A request whose head was read (the server asked for the body) but whose
    // body is still on its way.
    RawConnection inFlight(b.auth());
    std::string body = R"({"seconds":0})";
    inFlight.send("POST /emulator/v1/projects/" + b.project() +
                  "/clock:advance HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
                  "Expect: 100-continue\r\nContent-Length: " +
                  std::to_string(body.size()) + "\r\n\r\n");
    ASSERT_EQ(inFlight.readHead().rfind("HTTP/1.1 100", 0), 0u);

    b.requestStop();
    // New connections are refused (waited for as the sign that the stop began).
    bool refused = false;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!refused && std::chrono::steady_clock::now() < deadline) {
        refused = !RawConnection(b.auth()).connected();
        if (!refused) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    ASSERT_TRUE(refused);
    // A new request on the kept-alive connection is not served any more.
    idle.send("GET " + clockPath(b) + " HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_NE(idle.readResponse().first, 200);
    // The request in flight is still answered.
    inFlight.send(body);
    auto [status, answer] = inFlight.readResponse();
    EXPECT_EQ(status, 200) << answer;
    EXPECT_EQ(b.stop(), 0);
}

TEST(BackendProcessTest, SlowClientsDoNotHoldUpOthers) {
    BackendProcess b;
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < 64; ++i) {
        slow.push_back(std::make_unique<RawConnection>(b.auth()));
        ASSERT_TRUE(slow.back()->connected());
        slow.back()->send("GET " + clockPath(b) + " HTTP/1.1\r\n");
    }
    // Answered while all of them still owe the rest of their head; the client
    // gives up well before the server would time the slow ones out.
    httplib::Client client("http://" + b.auth());
    client.set_read_timeout(std::chrono::seconds(4));
    auto reply = client.Get(clockPath(b));
    ASSERT_TRUE(reply) << httplib::to_string(reply.error());
    EXPECT_EQ(reply->status, 200);
}

TEST(BackendProcessTest, TheClockHookRefusesMovesOutOfRange) {
    BackendProcess b;
    std::string path = "/emulator/v1/projects/" + b.project() + "/clock:advance";
    auto now = [&] { return httpGet(b.auth(), clockPath(b)).body_json()["nowMillis"]; };
    for (const char* body :
         {R"({"seconds":1e300})", R"({"seconds":-1})", R"({"seconds":18446744073709551615})",
          R"({"seconds":"10"})", R"({"seconds":1e10})"}) {
        EXPECT_EQ(httpPost(b.auth(), path, body).status, 400) << body;
    }
    // Many moves within the range cannot add up past it either.
    auto start = now().get<std::int64_t>();
    EXPECT_EQ(httpPost(b.auth(), path, R"({"seconds":1e9})").status, 200);
    EXPECT_EQ(httpPost(b.auth(), path, R"({"seconds":1e9})").status, 400);
    EXPECT_GE(now().get<std::int64_t>() - start, std::int64_t{1'000'000'000'000});
}

TEST(BackendProcessTest, OverlongPathsAreRefusedBeforeRouting) {
    BackendProcess b;
    auto r = httpGet(b.auth(), "/" + std::string(8000, 'a'));
    EXPECT_EQ(r.status, 414);
}

}  // namespace
