// The REST client's HTTP over Qt Network against loopback servers: a
// redirect is the answer (the body, with a password or a token, goes
// nowhere else), and a reply over the cap is no answer.
#include "veltrakin/firebase/http_client.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <QCoreApplication>
#include <atomic>
#include <thread>

#include "veltrakin/engine/async/manual_scheduler.h"
#include "veltrakin/firebase/io_thread.h"

namespace {

// One loopback server on its own thread, answering every POST alike.
class Server {
  public:
    explicit Server(httplib::Server::Handler handler) {
        // Every response is sent with Connection: close, so no kept-alive connection carries over
        // between cases.
        server_.Post(".*", [this, handler](const httplib::Request& in, httplib::Response& out) {
            // Atomic because it is incremented on the server's thread and read on the test's.
            ++requests;
            handler(in, out);
            out.set_header("Connection", "close");
        });
        // Bound before the thread starts, so the port is known at once; the loop below spins until
        // the server runs, so a request sent right after construction finds it.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) {
            std::this_thread::yield();
        }
    }
    ~Server() {
        // stop makes listen_after_bind return, after which the thread can be joined.
        server_.stop();
        thread_.join();
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

    std::atomic<int> requests{0};

  private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
};

class QtHttpClientTest : public ::testing::Test {
  protected:
    QtHttpClientTest() {
        // Qt Network needs a QCoreApplication. One static instance serves every test in the
        // process, and argc and argv are static because Qt requires them to outlive the
        // application.
        if (QCoreApplication::instance() == nullptr) {
            static int argc = 1;
            static char name[] = "firebase_http_client_test";
            static char* argv[] = {name, nullptr};
            static QCoreApplication app(argc, argv);
        }
    }
    veltrakin::firebase::HttpResponse post(veltrakin::firebase::HttpClient& client,
                                           const std::string& url) {
        // The body holds a password, so a followed redirect would have carried it to the other
        // server.
        auto response = client.post(url, "application/json", R"({"password":"secret"})");
        EXPECT_TRUE(loop.runUntil([&] { return response.isReady(); }));
        return response.value();
    }

    veltrakin::engine::ManualScheduler loop;
    veltrakin::firebase::IoThread io;
};

TEST_F(QtHttpClientTest, ARedirectIsTheAnswer) {
    Server elsewhere([](const httplib::Request&, httplib::Response& out) {
        out.set_content(R"({"idToken":"taken"})", "application/json");
    });
    veltrakin::firebase::QtHttpClient client(io, loop);
    // Each status gets a fresh server whose Location points at elsewhere.
    for (int status : {301, 302, 307, 308}) {
        SCOPED_TRACE(status);
        Server first([&](const httplib::Request&, httplib::Response& out) {
            out.status = status;
            out.set_header("Location", elsewhere.url("/v1/accounts:signInWithPassword"));
        });
        auto response = post(client, first.url("/v1/accounts:signInWithPassword"));
        EXPECT_FALSE(response.noAnswer);
        EXPECT_EQ(response.status, status);
        // One request to the first server and none to elsewhere: the client reports the redirect
        // status instead of following it.
        EXPECT_EQ(first.requests, 1);
    }
    EXPECT_EQ(elsewhere.requests, 0);
}

TEST_F(QtHttpClientTest, AReplyOverTheCapIsNoAnswer) {
    // The reply cap here is 1024 bytes: 1000 fits, 1025 is one byte over, and 1 << 20 (1 MiB) is
    // far over.
    veltrakin::firebase::QtHttpClient client(io, loop, 30000, 1024);
    struct {
        std::size_t bytes;
        bool answered;
    } const cases[] = {{1000, true}, {1025, false}, {1 << 20, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        Server server([&](const httplib::Request&, httplib::Response& out) {
            out.set_content(std::string(c.bytes, 'x'), "text/plain");
        });
        auto response = post(client, server.url("/token"));
        EXPECT_EQ(response.noAnswer, !c.answered);
        // A reply over the cap has no body at all, not a truncated one.
        EXPECT_EQ(response.body.size(), c.answered ? c.bytes : 0u);
    }
}

}  // namespace
