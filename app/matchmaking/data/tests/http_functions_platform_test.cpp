// The callable transport over the Qt Network client against a loopback HTTP
// stub: real requests, the replies the back end never gives, redirects and
// oversized replies, an answer lost on its way, and the time limit on virtual
// time.
#include "app/matchmaking/data/http_functions_platform.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "app/diagnostics/diag_log.h"
#include "app/matchmaking/data/create_listing_data.h"
#include "app/platform/qnetwork_http_client.h"
#include "closing_proxy.h"
#include "http_stub.h"
#include "qt_loop.h"
#include "route_capture.h"

namespace veltrakin::matchmaking {
namespace {

using namespace std::chrono_literals;
using testing::HttpStub;
using testing::StubReply;

// Each test gets a manual scheduler as the current one, a fresh diagnostic log, and a loopback
// stub. The platform's token source records each ask and gives `token`, or gives none for a forced
// refresh when freshTokenComes is false. Calls go through `regional`, a delegate for
// demo-veltrakin in europe-west1. Requests therefore carry that project and region, never the
// platform's own "unused-project".
class HttpFunctionsPlatformTest : public ::testing::Test {
  protected:
    HttpFunctionsPlatformTest() {
        veltrakin::testing::ensureQtApp();
        // The directory name joins the process id and the test's name, so concurrent test
        // processes and separate tests never share one log.
        logDir = std::filesystem::temp_directory_path() /
                 ("crew-fn-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Cleared before logging is enabled, so DiagLog::tail() shows only this test's lines.
        std::filesystem::remove_all(logDir);
        app::DiagLog::enable((logDir / "veltrakin.log").string());
        regional = platform->delegateFor("demo-veltrakin", "europe-west1");
    }
    // The streamed message is evaluated only when the expectation fails, that is when there is an
    // entry, so entries[0] is never read from an empty list.
    void TearDown() override { EXPECT_TRUE(route.entries.empty()) << route.entries[0].text; }
    ~HttpFunctionsPlatformTest() override {
        // The log is released before its directory is removed.
        app::DiagLog::resetForTesting();
        std::filesystem::remove_all(logDir);
    }

    engine::Future<engine::Value> call(const std::string& name, engine::Value data,
                                       CallableOptions options = {}) {
        return regional->call(name, options, std::move(data));
    }
    // Waits (in real time) for the call's reply to be mapped.
    void settle(const engine::Future<engine::Value>& f) {
        f.ignore();  // the test reads the outcome itself
        // Pumps in real time, because the reply comes through the network stack. A fatal failure
        // here ends only settle itself, not the calling test.
        ASSERT_TRUE(veltrakin::testing::pumpUntil(loop, [&] { return f.isReady(); }));
    }
    // Gives the call's CallableException. A success records a test failure and returns an empty
    // exception, while an exception of any other type is not caught here and leaves failureOf.
    CallableException failureOf(const engine::Future<engine::Value>& f) {
        settle(f);
        try {
            f.value();
        } catch (const CallableException& e) {
            return e;
        }
        ADD_FAILURE() << "no CallableException";
        return CallableException("", "");
    }
    // Whether the call failed as one whose answer never came (the request
    // may have been done), not as one the back end answered.
    bool unanswered(const engine::Future<engine::Value>& f) {
        settle(f);
        // True only for an UnansweredCallException. The tests also pass such a failure to
        // failureOf and read its code.
        try {
            f.value();
        } catch (const UnansweredCallException&) {
            return true;
        } catch (...) {
        }
        return false;
    }

    // scope is declared right after loop, so loop is already current when the stub, the client and
    // the platform are built. It is uninstalled before loop is destroyed.
    engine::ManualScheduler loop;
    engine::ScopedScheduler scope{loop};
    veltrakin::testing::RouteCapture route;
    std::filesystem::path logDir;
    HttpStub stub;
    std::optional<std::string> token = "id-token-abc";
    std::shared_ptr<HttpClient> http = std::make_shared<platform::QNetworkHttpClient>();
    std::shared_ptr<HttpFunctionsPlatform> platform = std::make_shared<HttpFunctionsPlatform>(
        HttpFunctionsPlatform::Settings{"unused-project", "us-central1", stub.hostAndPort()},
        [this](bool forceRefresh) {
            tokenAsks.push_back(forceRefresh);
            return engine::makeReadyFuture(
                forceRefresh && !freshTokenComes ? std::optional<std::string>() : token);
        },
        http);
    std::shared_ptr<FunctionsTransport> regional;
    // The forceRefresh of each token the transport asked for.
    std::vector<bool> tokenAsks;
    // Whether a forced refresh gives a token (else none, as a failed refresh).
    bool freshTokenComes = true;
};

// The request must be a POST to /project/region/name with a JSON body {"data": ...} and the bearer
// token. It must be followed by one "ok" log line that says whether a token was sent.
TEST_F(HttpFunctionsPlatformTest, PostsTheDataWithTheBearerToken) {
    stub.setReply({200, R"({"result": {"outcome": "requestSent"}})"});
    auto f = call("joinMatch", engine::ValueMap{{"listingId", "L1"}});
    settle(f);
    EXPECT_EQ(f.value(), engine::Value(engine::ValueMap{{"outcome", "requestSent"}}));

    ASSERT_EQ(stub.requests().size(), 1u);
    const auto r = stub.requests()[0];
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.target, "/demo-veltrakin/europe-west1/joinMatch");
    EXPECT_EQ(r.headers.at("content-type"), "application/json");
    EXPECT_EQ(r.headers.at("authorization"), "Bearer id-token-abc");
    EXPECT_EQ(nlohmann::json::parse(r.body),
              nlohmann::json::parse(R"({"data":{"listingId":"L1"}})"));
    EXPECT_NE(app::DiagLog::tail().find("[fn] joinMatch ok (token=true)"), std::string::npos);
}

// Signed out, the request carries no authorization header at all, and null data still goes as
// {"data":null}.
TEST_F(HttpFunctionsPlatformTest, SignedOutSendsNoAuthorization) {
    token.reset();
    stub.setReply({401, R"({"error": {"status": "UNAUTHENTICATED", "message": "Sign in."}})"});
    auto e = failureOf(call("deleteAccount", nullptr));
    EXPECT_EQ(e.code(), "unauthenticated");
    EXPECT_EQ(e.message(), "Sign in.");
    ASSERT_EQ(stub.requests().size(), 1u);
    EXPECT_EQ(stub.requests()[0].headers.count("authorization"), 0u);
    EXPECT_EQ(stub.requests()[0].body, R"({"data":null})");
    EXPECT_NE(app::DiagLog::tail().find("[fn] deleteAccount failed: unauthenticated (token=false)"),
              std::string::npos);
}

// A call the back end refuses as unauthenticated while it carried a token
// never ran: it goes once more, at once, with a token refreshed for it. A
// token refused even so stays stale: the next call, through any transport of
// the same client, asks for a fresh one.
TEST_F(HttpFunctionsPlatformTest, ACallRefusedForItsTokenGoesOnceMoreWithAFreshOne) {
    // Only a 401 counts as a refused token; the 403 case shows that a denial is never retried.
    const StubReply refused{401, R"({"error": {"status": "UNAUTHENTICATED"}})"};
    const StubReply denied{403, R"({"error": {"status": "PERMISSION_DENIED"}})"};
    const StubReply ok{200, R"({"result": null})"};
    // For example, "refused, then done": the first request uses an unforced token and is refused.
    // A forced token is asked for, and the second request succeeds, giving asks {false, true}, 2
    // requests, and no forcing afterwards. In "no fresh token comes" the forced refresh gives
    // none, so no second request goes out and the next call forces a refresh.
    struct {
        const char* name;
        bool signedIn;
        bool freshTokenComes;
        std::vector<StubReply> replies;
        std::string outcome;     // the call's failure code, "" for success
        std::vector<bool> asks;  // the forceRefresh of each token asked for
        std::size_t requests;    // the requests of the call
        bool nextForced;
    } const cases[] = {
        {"refused, then done", true, true, {refused, ok}, "", {false, true}, 2, false},
        {"refused with the fresh token too",
         true,
         true,
         {refused},
         "unauthenticated",
         {false, true},
         2,
         true},
        {"refused, and no fresh token comes",
         true,
         false,
         {refused},
         "unauthenticated",
         {false, true},
         1,
         true},
        {"denied, not refused", true, true, {denied}, "permission-denied", {false}, 1, false},
        {"signed out: no token to refresh",
         false,
         true,
         {refused},
         "unauthenticated",
         {false},
         1,
         false},
    };
    // A second delegate of the same platform in another region. It shows whether a token left
    // stale by one transport is refreshed by the next call through another.
    auto other = platform->delegateFor("demo-veltrakin", "us-east1");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = stub.requests().size();
        token = c.signedIn ? std::optional<std::string>("id-token-abc") : std::nullopt;
        freshTokenComes = c.freshTokenComes;
        tokenAsks.clear();
        stub.setReplies(c.replies);
        auto f = call("joinMatch", engine::ValueMap{{"listingId", "L"}});
        if (c.outcome.empty()) {
            settle(f);
            EXPECT_TRUE(f.succeeded());
        } else {
            EXPECT_EQ(failureOf(f).code(), c.outcome);
        }
        EXPECT_EQ(tokenAsks, c.asks);
        EXPECT_EQ(stub.requests().size() - before, c.requests);
        // Before the follow-up call, fresh tokens come again and the stub answers successfully, so
        // only nextForced is under test.
        tokenAsks.clear();
        freshTokenComes = true;
        stub.setReply(ok);
        settle(other->call("joinMatch", {}, engine::ValueMap{{"listingId", "L"}}));
        EXPECT_EQ(tokenAsks, (std::vector<bool>{c.nextForced}));
    }
}

// Arrays nested `levels` deep, as JSON text and as a value.
std::string nestedArrays(std::size_t levels) {
    // For example, nestedArrays(2) is "[[]]".
    return std::string(levels, '[') + std::string(levels, ']');
}
// The innermost empty list is level 1, so the loop wraps it levels - 1 times. nestedLists(2) is a
// list holding one empty list.
engine::Value nestedLists(std::size_t levels) {
    engine::Value value = engine::ValueList{};
    for (std::size_t level = 1; level < levels; ++level) {
        value = engine::ValueList{std::move(value)};
    }
    return value;
}

TEST_F(HttpFunctionsPlatformTest, RepliesTheBackEndNeverGives) {
    // A result marks a success. Every other row is a failure that must not count as unanswered and
    // must leave a "failed: code (token=true)" log line. Nesting 255 deep is still read, while 256
    // or more reads as a body that is no JSON. With a 403 and such a body, the HTTP status then
    // decides the code.
    struct {
        StubReply reply;
        std::optional<engine::Value> result;
        std::string code;
        std::string message;
    } const cases[] = {
        {{418, ""}, std::nullopt, "unknown", "unknown"},
        {{500, R"({"error": {"status": "OK"}, "result": 7})"}, engine::Value(7)},
        {{500, R"({"error": {"status": "INTERNAL"}})"}, std::nullopt, "internal", "INTERNAL"},
        {{500, R"({"error": {"status": "OK"}})"},
         std::nullopt,
         "internal",
         "Response is missing data field."},
        {{403, "<html>denied</html>", "text/html"},
         std::nullopt,
         "permission-denied",
         "permission-denied"},
        {{200, "not json", "text/plain"},
         std::nullopt,
         "internal",
         "Response is missing data field."},
        {{200, R"({"error": {"status": "NOT_FOUND"}})"}, std::nullopt, "not-found", "NOT_FOUND"},
        {{200, R"({"error": {"status": "TEAPOT", "message": "x"}})"},
         std::nullopt,
         "internal",
         "internal"},
        // Nested too deep to read: as a reply that is no JSON.
        {{200, R"({"result": )" + nestedArrays(255) + "}"}, nestedLists(255)},
        {{200, R"({"result": )" + nestedArrays(256) + "}"},
         std::nullopt,
         "internal",
         "Response is missing data field."},
        {{200, R"({"result": )" + nestedArrays(20'000) + "}"},
         std::nullopt,
         "internal",
         "Response is missing data field."},
        {{403, R"({"error": {"status": "OK"}, "data": )" + nestedArrays(20'000) + "}"},
         std::nullopt,
         "permission-denied",
         "permission-denied"},
    };
    for (const auto& c : cases) {
        // Traced by the first 80 characters of the body, since some bodies are about 40,000
        // characters long.
        SCOPED_TRACE(c.reply.body.substr(0, 80));
        stub.setReply(c.reply);
        auto f = call("relistMatch", engine::ValueMap{{"listingId", "L"}});
        settle(f);
        if (c.result) {
            EXPECT_EQ(f.value(), *c.result);
            continue;
        }
        auto e = failureOf(f);
        EXPECT_EQ(e.code(), c.code);
        EXPECT_EQ(e.message(), c.message);
        // The stub answered every one of these replies, so none may be taken as a lost answer.
        EXPECT_FALSE(unanswered(f)) << "the back end answered";
        EXPECT_NE(app::DiagLog::tail().find("[fn] relistMatch failed: " + c.code + " (token=true)"),
                  std::string::npos);
    }
}

// The limit is 60 seconds whether the options ask for 1 second or 10 minutes. At 59 seconds the
// call is still pending with exactly one timer, and at 60 it fails with deadline-exceeded. Because
// the stub already had the request, the failure counts as unanswered.
TEST_F(HttpFunctionsPlatformTest, NoReplyWithinSixtySecondsWhateverTheOptions) {
    stub.setReply({.silent = true});
    for (auto optionsTimeout : {std::chrono::milliseconds(1s), std::chrono::milliseconds(10min)}) {
        SCOPED_TRACE(optionsTimeout.count());
        auto before = stub.requests().size();
        auto f =
            call("leaveMatch", engine::ValueMap{{"matchId", "M"}}, {.timeout = optionsTimeout});
        f.ignore();
        // Virtual time is advanced only after the request has really reached the stub.
        ASSERT_TRUE(
            veltrakin::testing::pumpUntil(loop, [&] { return stub.requests().size() > before; }));
        // The stub never answers: only the limit's timer can end the call.
        loop.advance(59s);
        loop.runUntilIdle();
        EXPECT_FALSE(f.isReady());
        EXPECT_EQ(loop.pendingTimers(), 1u);
        loop.advance(1s);
        auto e = failureOf(f);
        EXPECT_EQ(e.code(), "deadline-exceeded");
        EXPECT_EQ(e.message(), "deadline-exceeded");
        EXPECT_TRUE(unanswered(f)) << "the back end had the request";
    }
    EXPECT_NE(app::DiagLog::tail().find("[fn] leaveMatch failed: deadline-exceeded (token=true)"),
              std::string::npos);
}

// Once a reply is mapped, the limit's timer is cancelled, so no timer is left pending on the loop.
TEST_F(HttpFunctionsPlatformTest, AReplyStopsTheLimit) {
    stub.setReply({200, R"({"result": null})"});
    auto f = call("approveMatch", engine::ValueMap{{"requestId", "R"}});
    settle(f);
    EXPECT_TRUE(f.succeeded());
    EXPECT_EQ(loop.pendingTimers(), 0u);
}

// The inner stub is destroyed at the end of its block, so nothing listens at its address. The
// failed connection maps to "internal" with the message "internal".
TEST_F(HttpFunctionsPlatformTest, NoServerIsInternal) {
    std::string closed;
    {
        HttpStub gone;
        closed = gone.hostAndPort();
    }
    auto elsewhere = std::make_shared<HttpFunctionsPlatform>(
        HttpFunctionsPlatform::Settings{"demo-veltrakin", "europe-west1", closed},
        [this](bool) { return engine::makeReadyFuture(token); }, http);
    auto e = failureOf(elsewhere->call("denyMatch", {}, engine::ValueMap{{"requestId", "R"}}));
    EXPECT_EQ(e.code(), "internal");
    EXPECT_EQ(e.message(), "internal");
}

// The back end had the request and answered, but the connection closed before
// the answer came: that failure is told apart from every answered one.
TEST_F(HttpFunctionsPlatformTest, AnAnswerLostOnItsWayIsUnanswered) {
    // The proxy passes the request on to the stub but closes the connection instead of returning
    // the stub's answer, once, for the path /approveMatch.
    veltrakin::testing::ClosingProxy proxy(stub.hostAndPort());
    auto behind = std::make_shared<HttpFunctionsPlatform>(
        HttpFunctionsPlatform::Settings{"demo-veltrakin", "europe-west1", proxy.address()},
        [this](bool) { return engine::makeReadyFuture(token); }, http);
    stub.setReply({200, R"({"result": {}})"});
    proxy.dropAnswers(1, "/approveMatch");
    auto f = behind->call("approveMatch", {}, engine::ValueMap{{"requestId", "R"}});
    auto e = failureOf(f);
    EXPECT_EQ(e.code(), "internal");
    EXPECT_EQ(e.message(), "internal");
    EXPECT_TRUE(unanswered(f));
    EXPECT_EQ(proxy.dropped(), 1);
    // A lost answer is never sent again; the stub saw exactly one request.
    EXPECT_EQ(stub.requests().size(), 1u) << "sent once";
}

// A new beacon's body: a ttl of 3 hours goes as the integer ttlHours 3, an empty reward as null,
// and the headcount as an integer. The non-ASCII note arrives unchanged.
TEST_F(HttpFunctionsPlatformTest, TheBodyOfAnUrgentBeacon) {
    stub.setReply({200, R"({"result": {"id": "L9"}})"});
    NewListing urgent;
    urgent.activity = "autre";
    urgent.role = "";
    urgent.language = "fr/en";
    urgent.beaconType = BeaconType::medical;
    urgent.reward = std::nullopt;
    urgent.headcount = 3;
    urgent.system = "Pyro";
    urgent.note = "Pilote à terre près de Ruin Station";
    urgent.ttl = 3h;
    urgent.requiresApproval = false;
    auto f = call("createListing", createListingData(urgent));
    settle(f);
    EXPECT_EQ(f.value()["id"], engine::Value("L9"));

    ASSERT_EQ(stub.requests().size(), 1u);
    auto body = nlohmann::json::parse(stub.requests()[0].body);
    EXPECT_EQ(body, nlohmann::json::parse(R"({"data": {
        "activity": "autre", "role": "", "language": "fr/en", "beaconType": "medical",
        "reward": null, "headcount": 3, "system": "Pyro",
        "note": "Pilote à terre près de Ruin Station", "ttlHours": 3,
        "requiresApproval": false}})"));
    EXPECT_TRUE(body["data"]["ttlHours"].is_number_integer());
    EXPECT_TRUE(body["data"]["headcount"].is_number_integer());
}

// An error from the token source leaves the call as it came, a std::runtime_error. No request is
// sent and no "[fn]" line is written.
TEST_F(HttpFunctionsPlatformTest, AFailingTokenSourcePassesThroughWithoutALogLine) {
    auto failing = std::make_shared<HttpFunctionsPlatform>(
        HttpFunctionsPlatform::Settings{"demo-veltrakin", "europe-west1", stub.hostAndPort()},
        [](bool) {
            return engine::makeErrorFuture<std::optional<std::string>>(
                std::runtime_error("keychain"));
        },
        http);
    auto f = failing->call("joinMatch", {}, nullptr);
    settle(f);
    EXPECT_THROW(f.value(), std::runtime_error);
    EXPECT_TRUE(stub.requests().empty());
    EXPECT_EQ(app::DiagLog::tail().find("[fn]"), std::string::npos);
}

// Neither a failed call nor a successful one writes the token's text into the log.
TEST_F(HttpFunctionsPlatformTest, TheTokenNeverReachesTheLog) {
    stub.setReply({403, R"({"error": {"status": "PERMISSION_DENIED"}})"});
    failureOf(call("joinMatch", engine::ValueMap{{"listingId", "L"}}));
    stub.setReply({200, R"({"result": 1})"});
    settle(call("joinMatch", engine::ValueMap{{"listingId", "L"}}));
    EXPECT_EQ(app::DiagLog::tail().find("id-token-abc"), std::string::npos);
}

// A redirect is an answer, never followed: the token goes to no other address.
TEST_F(HttpFunctionsPlatformTest, ARedirectIsUnknownAndGoesNowhere) {
    HttpStub elsewhere;
    elsewhere.setReply({200, R"({"result": {"id": "taken"}})"});
    // Each redirect status points its Location at a second stub that would answer with success.
    // Every one must fail as "unknown", and the second stub must see no request; that leaves 5
    // requests on the first stub.
    for (int status : {301, 302, 303, 307, 308}) {
        SCOPED_TRACE(status);
        stub.setReply(
            {status,
             "",
             "application/json",
             false,
             {{"Location", elsewhere.url("/demo-veltrakin/europe-west1/createListing")}}});
        auto e = failureOf(call("createListing", engine::ValueMap{{"note", "n"}}));
        EXPECT_EQ(e.code(), "unknown");
        EXPECT_EQ(e.message(), "unknown");
    }
    EXPECT_EQ(stub.requests().size(), 5u);
    EXPECT_TRUE(elsewhere.requests().empty());
}

TEST_F(HttpFunctionsPlatformTest, AReplyOverTheCapIsInternal) {
    // This client is built with 1024 as its reply cap. Replies are 14 bytes longer than the note:
    // 914 bytes fits, while 1114 bytes and about 1 MiB do not.
    auto small = std::make_shared<HttpFunctionsPlatform>(
        HttpFunctionsPlatform::Settings{"demo-veltrakin", "europe-west1", stub.hostAndPort()},
        [this](bool) { return engine::makeReadyFuture(token); },
        std::make_shared<platform::QNetworkHttpClient>(1024));
    struct {
        std::size_t noteBytes;
        bool fits;
    } const cases[] = {{900, true}, {1100, false}, {1 << 20, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.noteBytes);
        const std::string body = R"({"result": ")" + std::string(c.noteBytes, 'x') + R"("})";
        stub.setReply({200, body});
        auto f = small->call("joinMatch", {}, nullptr);
        settle(f);
        if (c.fits) {
            EXPECT_TRUE(f.succeeded());
            continue;
        }
        // A reply over the cap fails as "internal" but still counts as answered, since the back
        // end did reply.
        auto e = failureOf(f);
        EXPECT_EQ(e.code(), "internal");
        EXPECT_EQ(e.message(), "internal");
        EXPECT_FALSE(unanswered(f)) << "the back end answered";
    }
}

}  // namespace
}  // namespace veltrakin::matchmaking
