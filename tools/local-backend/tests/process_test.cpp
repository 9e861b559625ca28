#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include <gtest/gtest.h>
#include <httplib.h>

#include "backend_clients.h"
#include "test_certificate.h"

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

    // Sends without checking: the server may already have cut the connection.
    void trySend(const std::string& text) {
        (void)::send(fd_, text.data(), text.size(), MSG_NOSIGNAL);
    }
    // Waits up to `pacing` for the server to answer or close; once it has,
    // reads to the end and returns what came.
    std::optional<std::string> endedWithin(std::chrono::milliseconds pacing) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(pacing.count())) <= 0) {
            return std::nullopt;
        }
        std::string received;
        char buffer[1024];
        ssize_t n;
        while ((n = ::recv(fd_, buffer, sizeof buffer, 0)) > 0) {
            received.append(buffer, static_cast<std::size_t>(n));
        }
        return received;
    }

  private:
    int fd_ = -1;
};

std::string clockPath(BackendProcess& b) {
    return "/emulator/v1/projects/" + b.project() + "/clock";
}

// Runs the back end with these arguments to its end (at most 20 s, then it is
// killed: a safety net, exit status 124); its exit status and what it printed
// on both streams.
std::pair<int, std::string> runBackend(const std::string& arguments) {
    FILE* out = ::popen(
        ("timeout 20 " + BackendProcess::executable() + " " + arguments + " 2>&1").c_str(), "r");
    if (!out) {
        return {-1, "popen failed"};
    }
    std::string text;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, out)) {
        text += buffer;
    }
    int status = ::pclose(out);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
}

TEST(BackendProcessTest, HelpPrintsTheUsageAndSucceeds) {
    auto [status, text] = runBackend("--help");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(text.rfind("usage: veltrakin-local-backend", 0), 0u) << text;
    EXPECT_NE(text.find("--help"), std::string::npos);
}

TEST(BackendProcessTest, ASeedWithValuesThatDoNotFitIsRefusedWithItsPlace) {
    auto dir = std::filesystem::path(::testing::TempDir()) / "bad-seeds";
    std::filesystem::create_directories(dir);
    struct Case {
        const char* what;
        std::string seed;
        std::string message;
    } cases[] = {
        {"time 1e300", R"({"documents": {"listings/x": {"expiresAt": {"__time__": 1e300}}}})",
         "seed document listings/x: \"__time__\" must be whole milliseconds"},
        {"time past 9999",
         R"({"documents": {"listings/x": {"at": [{"__time__": 253402300800000}]}}})",
         "seed document listings/x: \"__time__\" must be whole milliseconds"},
        {"beacon age 1e300",
         R"({"listings": [{"id": "old", "posterUid": "u", "ageMinutes": 1e300}]})",
         "seed beacon old: \"ageMinutes\" must be a whole number"},
        {"a document nested 200,000 deep",
         R"({"documents": {"listings/x": {"a": )" + std::string(200'000, '[') +
             std::string(200'000, ']') + "}}}",
         "seed file is not a JSON object of at most 256 levels"},
    };
    int n = 0;
    for (const auto& c : cases) {
        auto file = dir / ("seed-" + std::to_string(++n) + ".json");
        std::ofstream(file) << c.seed;
        auto [status, text] = runBackend(
            "--auth-port 0 --firestore-port 0 --functions-port 0 --pages-port 0 "
            "--seed " +
            file.string());
        EXPECT_EQ(status, 1) << c.what << ": " << text;
        EXPECT_NE(text.find("veltrakin-local-backend: " + c.message), std::string::npos)
            << c.what << ": " << text;
    }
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

// HTTP clients open a connection ahead of the request that will use it: a
// new connection has the head's deadline (10 s) for its first request, and
// is not closed after the shorter time a kept-alive one may stay idle.
TEST(BackendProcessTest, ANewConnectionIsKeptForItsFirstRequest) {
    BackendProcess b;
    RawConnection early(b.auth());
    ASSERT_TRUE(early.connected());
    EXPECT_EQ(early.endedWithin(std::chrono::milliseconds(3000)), std::nullopt)
        << "closed before its first request";
    early.send("GET " + clockPath(b) + " HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_EQ(early.readResponse().first, 200);
}

// A client that sends a little of its opening every so often, always well
// within the read timeout (5 s), is cut once the whole opening has taken
// longer than the head's deadline; a client that comes meanwhile is served.
TEST(BackendProcessTest, AClientTricklingItsHeadIsCutWhileOthersAreServed) {
    struct Case {
        const char* name;
        bool tls;
        std::string opening;
        std::string trickle;
        // The start of what the server sends before it closes.
        std::string answer;
    };
    const Case cases[] = {
        {"plain head", false, "", "X-Trickle: 1\r\n", "HTTP/1.1 408"},
        // A TLS handshake record of 512 bytes that never arrives in full.
        {"TLS handshake", true, std::string("\x16\x03\x01\x02\x00", 5), std::string(1, '\0'), ""},
    };
    auto dir = std::filesystem::path(::testing::TempDir()) / "backend-trickle";
    std::filesystem::create_directories(dir);
    auto cert = makeTestCertificate(dir.string());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BackendOptions options{.extraArgs = {"--head-timeout-ms", "300"}};
        if (c.tls) {
            options.tlsCert = cert.certFile;
            options.tlsKey = cert.keyFile;
        }
        BackendProcess b(options);
        RawConnection slow(b.auth());
        ASSERT_TRUE(slow.connected());
        slow.send(c.opening.empty() ? "GET " + clockPath(b) + " HTTP/1.1\r\n" : c.opening);

        httplib::Client client(b.authUrl());
        if (c.tls) {
            client.set_ca_cert_path(cert.certFile.c_str());
            client.enable_server_certificate_verification(true);
        }
        auto reply = client.Get(clockPath(b));
        ASSERT_TRUE(reply) << httplib::to_string(reply.error());
        EXPECT_EQ(reply->status, 200);

        std::optional<std::string> received;
        for (int line = 0; line < 400 && !received; ++line) {
            slow.trySend(c.trickle);
            received = slow.endedWithin(std::chrono::milliseconds(50));
        }
        ASSERT_TRUE(received) << "the slow client was never cut";
        EXPECT_EQ(received->rfind(c.answer, 0), 0u) << *received;
    }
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
