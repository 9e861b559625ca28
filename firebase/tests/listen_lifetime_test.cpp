// Listen calls against a port that refuses every connection: each call ends
// on a gRPC thread while the loop is still writing targets to it, removing
// them and cancelling it. Under the sanitizers, a call freed too early or
// touched after its end shows here.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "veltrakin/engine/async/manual_scheduler.h"
#include "veltrakin/firebase/firestore_client.h"

namespace {

using veltrakin::firebase::FieldFilter;
using veltrakin::firebase::FirestoreClient;
using veltrakin::firebase::QuerySnapshot;
using veltrakin::firebase::QuerySpec;
using namespace std::chrono_literals;

// A loopback port that is bound but never listens: connecting to it is
// refused, and no other program can take it while the test runs.
class RefusingPort {
  public:
    RefusingPort() : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            throw std::runtime_error("cannot bind a loopback port");
        }
        port_ = ntohs(address.sin_port);
    }
    ~RefusingPort() { ::close(fd_); }
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;

    std::string hostAndPort() const { return "127.0.0.1:" + std::to_string(port_); }

  private:
    int fd_;
    int port_ = 0;
};

QuerySpec query(int n) {
    return {"",
            "listings",
            {{"slot", FieldFilter::Op::equal, veltrakin::engine::Value(std::int64_t{n})}}};
}

veltrakin::engine::Subscription subscribe(FirestoreClient& client, int n) {
    return client.listen(query(n)).listen([](const QuerySnapshot&) {}, [](std::exception_ptr) {});
}

class ListenLifetimeTest : public ::testing::Test {
  protected:
    std::unique_ptr<FirestoreClient> newClient() {
        veltrakin::firebase::FirestoreSettings settings;
        settings.host = port.hostAndPort();
        settings.ssl = false;
        // Each call ends on the refusal rather than waiting for a connection.
        settings.listenWaitsForConnection = false;
        return std::make_unique<FirestoreClient>(
            "demo-lifetime", settings, veltrakin::firebase::fixedTokenProvider("owner"), loop);
    }
    // Starts a stream for one target that stays, then writes and removes
    // targets on it at once, while gRPC is failing the call.
    void churn(FirestoreClient& client, std::vector<veltrakin::engine::Subscription>& kept) {
        for (int i = 0; i < 40; ++i) {
            auto passing = subscribe(client, 1000 + i);
            kept.push_back(subscribe(client, i));
            passing.cancel().ignore();
        }
    }
    // The positive signal that the stream's end reached the loop: the
    // reconnect timer is set.
    void waitForReconnectTimer() {
        ASSERT_TRUE(loop.runUntil([&] { return loop.pendingTimers() > 0; }));
    }

    RefusingPort port;
    veltrakin::engine::ManualScheduler loop;
    veltrakin::engine::ScopedScheduler scope{loop};
};

TEST_F(ListenLifetimeTest, StreamsThatFailWhileTargetsAreWritten) {
    for (int round = 0; round < 20; ++round) {
        auto client = newClient();
        std::vector<veltrakin::engine::Subscription> kept;
        kept.push_back(subscribe(*client, -1));
        for (int reconnect = 0; reconnect < 4; ++reconnect) {
            loop.runUntilIdle();  // the stream opens once the token is read
            churn(*client, kept);
            waitForReconnectTimer();
            loop.advance(std::chrono::milliseconds(FirestoreClient::kMaxBackoffMs));
        }
        loop.runUntilIdle();
        churn(*client, kept);
        // Every target goes: the last removal cancels the stream.
        for (auto& subscription : kept) {
            subscription.cancel().ignore();
        }
        loop.runUntilIdle();
    }
}

TEST_F(ListenLifetimeTest, ClientsDestroyedWhileTheirStreamsEnd) {
    for (int round = 0; round < 40; ++round) {
        auto client = newClient();
        std::vector<veltrakin::engine::Subscription> kept;
        kept.push_back(subscribe(*client, -1));
        loop.runUntilIdle();
        churn(*client, kept);
        // Destroyed with the call in flight or just ended, its end still
        // queued for the loop.
        client.reset();
        loop.runUntilIdle();
        for (auto& subscription : kept) {
            subscription.cancel().ignore();
        }
    }
}

}  // namespace
