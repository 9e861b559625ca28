// The desktop Google sign-in end to end on this machine: the real loopback
// server reached over TCP, the token exchange against a loopback stub of the
// token endpoint, the browser replaced by the test, limits on virtual time.
#include "app/matchmaking/auth/google_desktop_oauth.h"

#include <gtest/gtest.h>

#include <QUrl>
#include <QUrlQuery>

#include "app/matchmaking/auth/auth_failures.h"
#include "app/matchmaking/auth/form_encoding.h"
#include "app/matchmaking/auth/google_desktop_pages.h"
#include "app/matchmaking/auth/oauth_random.h"
#include "app/platform/qnetwork_http_client.h"
#include "http_stub.h"
#include "qt_loop.h"
#include "raw_http_client.h"
#include "route_capture.h"

namespace veltrakin::matchmaking {
namespace {

using namespace std::chrono_literals;
using testing::RawReply;

// Values the failure-text test searches for. Each must stay out of every failure message and
// printed request.
constexpr const char* kClientId = "test-client.apps.googleusercontent.com";
constexpr const char* kClientSecret = "GOCSPX-TestSecretValue000000000000";
constexpr const char* kIdToken = "google-id-token-SECRETVALUE";
constexpr const char* kAccessToken = "google-access-token-SECRETVALUE";
constexpr const char* kCode = "4/0AcodeSECRETVALUE";

// Every answer of the loopback server, including 404, 405 and 400 answers, must carry these
// headers. The security headers are compared in the order they appear, with exact names, so
// "cache-control" must stay lower case while the others keep their capitals.
void expectPageHeaders(const RawReply& reply) {
    EXPECT_EQ(reply.header("Connection"), "close");
    EXPECT_EQ(reply.header("Content-Type"), "text/html; charset=utf-8");
    EXPECT_EQ(reply.header("Content-Length"), std::to_string(reply.body.size()));
    std::vector<std::pair<std::string, std::string>> security;
    for (const auto& h : reply.headers) {
        if (h.first == "cache-control" || h.first == "Referrer-Policy" ||
            h.first == "X-Content-Type-Options" || h.first == "Content-Security-Policy") {
            security.push_back(h);
        }
    }
    EXPECT_EQ(security, (std::vector<std::pair<std::string, std::string>>{
                            {"cache-control", "no-store"},
                            {"Referrer-Policy", "no-referrer"},
                            {"X-Content-Type-Options", "nosniff"},
                            {"Content-Security-Policy",
                             "default-src 'none'; style-src 'unsafe-inline'; base-uri 'none'; "
                             "form-action 'none'; frame-ancestors 'none'"}}));
}

class GoogleDesktopSignInTest : public ::testing::Test {
  protected:
    GoogleDesktopSignInTest() {
        veltrakin::testing::ensureQtApp();
        tokenStub.setReply({200, std::string(R"({"id_token": ")") + kIdToken +
                                     R"(", "access_token": ")" + kAccessToken + R"("})"});
    }
    // Each error that RouteCapture collected outside the flow's futures fails the test that
    // produced it.
    void TearDown() override {
        for (const auto& e : route.entries) {
            ADD_FAILURE() << "uncaught: " << e.text;
        }
    }

    GoogleDesktopSignIn::Settings settings() {
        GoogleDesktopSignIn::Settings s;
        s.clientId = kClientId;
        s.clientSecret = kClientSecret;
        s.endpoints.authorize = "http://127.0.0.1:9/o/oauth2/v2/auth";
        s.endpoints.token = tokenStub.url("/token");
        s.http = http;
        return s;
    }

    // Starts the flow and waits until the browser was asked to open the page.
    void start(GoogleDesktopSignIn::BindServer bind = {}) {
        if (!bind) {
            bind = [this] {
                ++binds;
                return IoLoopbackServer::bind();
            };
        }
        flow = GoogleDesktopSignIn::create(
            settings(),
            [this](std::string url) {
                openedUrls.push_back(url);
                // When holdOpener is set, the opener's answer waits on openerAnswer, letting a
                // test answer before or after the callback.
                if (holdOpener) {
                    return openerAnswer.future();
                }
                return engine::makeReadyFuture(openerSays);
            },
            {}, bind);
        result = flow->run();
        result.ignore();
        // An ASSERT here only returns from start(). The test goes on, and its following steps fail
        // instead.
        ASSERT_TRUE(veltrakin::testing::pumpUntil(loop, [&] { return !openedUrls.empty(); }));
        QUrl url(QString::fromStdString(openedUrls[0]));
        QUrlQuery query(url);
        // state is taken fully decoded while challenge is read with Qt's default decoding. The
        // port of the decoded redirect_uri is where the real server listens.
        state = query.queryItemValue("state", QUrl::FullyDecoded).toStdString();
        QUrl redirect(query.queryItemValue("redirect_uri", QUrl::FullyDecoded));
        port = static_cast<quint16>(redirect.port());
        challenge = query.queryItemValue("code_challenge").toStdString();
    }

    RawReply get(const std::string& target) { return testing::rawGet(loop, port, target); }
    RawReply callback(const std::string& query) { return get("/?" + query); }
    // The code is form-encoded because it contains '/'. The exchange test checks it arrives
    // decoded as kCode.
    std::string goodCallback() { return "state=" + state + "&code=" + formEncodeComponent(kCode); }

    void settle() {
        ASSERT_TRUE(veltrakin::testing::pumpUntil(loop, [&] { return result.isReady(); }));
    }
    // "ok", "cancelled" or the failure code.
    std::string outcome() {
        settle();
        try {
            result.value();
            return "ok";
        } catch (const AuthFailedException& e) {
            texts.push_back(e.code());
            texts.push_back(e.what());
            return e.code();
        } catch (const AuthCancelledException&) {
            return "cancelled";
        }
    }
    // Waits for the loopback server's port to refuse connections.
    bool portRefused() {
        return veltrakin::testing::pumpUntil(loop, [&] { return get("/?state=x").refused; });
    }

    engine::ManualScheduler loop;
    engine::ScopedScheduler scope{loop};
    veltrakin::testing::RouteCapture route;
    testing::HttpStub tokenStub;
    std::shared_ptr<HttpClient> http = std::make_shared<platform::QNetworkHttpClient>();
    std::vector<std::string> openedUrls;
    bool openerSays = true;
    bool holdOpener = false;
    engine::Promise<bool> openerAnswer;
    int binds = 0;
    std::shared_ptr<GoogleDesktopSignIn> flow;
    engine::Future<GoogleDesktopTokens> result;
    std::string state;
    std::string challenge;
    quint16 port = 0;
    std::vector<std::string> texts;  // every failure text seen
};

TEST_F(GoogleDesktopSignInTest, SignsInWithCodeAndVerifier) {
    start();
    const auto& url = openedUrls[0];
    // rfind at position 0 is a prefix test. The URL must begin with these parameters in this
    // order, and state and code_challenge may follow.
    EXPECT_EQ(
        url.rfind("http://127.0.0.1:9/o/oauth2/v2/auth?client_id=" +
                      formEncodeComponent(kClientId) + "&redirect_uri=http%3A%2F%2F127.0.0.1%3A" +
                      std::to_string(port) + "&response_type=code&scope=openid+email+profile",
                  0),
        0u)
        << url;
    // The state is exactly 43 characters long.
    EXPECT_EQ(state.size(), 43u);

    auto reply = callback(goodCallback());
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, googleDesktopSuccessPage());
    expectPageHeaders(reply);
    ASSERT_EQ(outcome(), "ok");
    EXPECT_EQ(result.value().idToken, kIdToken);
    EXPECT_EQ(result.value().accessToken, kAccessToken);

    ASSERT_EQ(tokenStub.requests().size(), 1u);
    const auto post = tokenStub.requests()[0];
    EXPECT_EQ(post.method, "POST");
    EXPECT_EQ(post.target, "/token");
    EXPECT_EQ(post.headers.at("accept"), "application/json");
    EXPECT_EQ(post.headers.at("content-type"), "application/x-www-form-urlencoded; charset=utf-8");
    // The form keys are compared in order, so the exchange must send exactly these six keys in
    // this sequence.
    auto form = formDecode(post.body);
    ASSERT_TRUE(form);
    std::vector<std::string> keys;
    for (const auto& [k, v] : *form) {
        keys.push_back(k);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"code", "client_id", "client_secret", "redirect_uri",
                                              "grant_type", "code_verifier"}));
    EXPECT_EQ(formValue(*form, "code"), kCode);
    EXPECT_EQ(formValue(*form, "client_secret"), kClientSecret);
    EXPECT_EQ(formValue(*form, "redirect_uri"), "http://127.0.0.1:" + std::to_string(port));
    EXPECT_EQ(formValue(*form, "grant_type"), "authorization_code");
    // The verifier sent to the token endpoint must produce, through codeChallengeFor, the
    // code_challenge that was in the authorize URL.
    EXPECT_EQ(codeChallengeFor(*formValue(*form, "code_verifier")), challenge);
    EXPECT_TRUE(portRefused());
}

TEST_F(GoogleDesktopSignInTest, RequestsThatAreNotTheCallback) {
    start();
    // A favicon request gets 404 with an empty body and still the full header set, and does not
    // end the flow.
    auto icon = get("/favicon.ico");
    EXPECT_EQ(icon.status, 404);
    EXPECT_EQ(icon.body, "");
    expectPageHeaders(icon);

    // A POST carrying the right state is answered 405 and is not taken as the callback.
    auto post = testing::rawRequest(
        loop, port,
        "POST /?state=" + state + "&code=x HTTP/1.1\r\nHost: h\r\nContent-Length: 3\r\n\r\nabc");
    EXPECT_EQ(post.status, 405);
    expectPageHeaders(post);

    // "%zz" cannot be percent-decoded, so the answer is 400.
    auto undecodable = callback("state=%zz&code=x");
    EXPECT_EQ(undecodable.status, 400);
    EXPECT_EQ(undecodable.body, "");
    expectPageHeaders(undecodable);

    // An empty state is answered 404 like any other request that is not the callback. A wrong
    // non-empty state instead ends the flow, as the next test shows.
    auto emptyState = callback("state=&code=x");
    EXPECT_EQ(emptyState.status, 404);

    // A 9000-byte header makes the request head too large, and the server answers 431.
    auto hugeHead = testing::rawRequest(
        loop, port,
        "GET /?state=" + state + " HTTP/1.1\r\nX-Big: " + std::string(9000, 'a') + "\r\n\r\n");
    EXPECT_EQ(hugeHead.status, 431);

    auto garbage = testing::rawRequest(loop, port, "NONSENSE\r\n\r\n");
    EXPECT_EQ(garbage.status, 400);

    // None of them counted: the real callback still signs in.
    EXPECT_FALSE(result.isReady());
    EXPECT_EQ(callback(goodCallback()).status, 200);
    EXPECT_EQ(outcome(), "ok");
}

TEST_F(GoogleDesktopSignInTest, StateOneCharacterOff) {
    start();
    std::string wrong = state;
    // The last character is replaced by one guaranteed to differ, so exactly one character is off.
    wrong.back() = wrong.back() == 'A' ? 'B' : 'A';
    auto reply = callback("state=" + wrong + "&code=x");
    EXPECT_EQ(reply.status, 400);
    EXPECT_EQ(reply.body, googleDesktopFailurePage());
    expectPageHeaders(reply);
    EXPECT_EQ(outcome(), "google_desktop_state_mismatch");
    // No token request is made: the code from a mismatched state is never exchanged.
    EXPECT_TRUE(tokenStub.requests().empty());
    EXPECT_TRUE(portRefused());
}

TEST_F(GoogleDesktopSignInTest, ProviderErrors) {
    // access_denied counts as cancellation. A short plain error keeps its text after ": ". The
    // 65-character error, the one with '+' and the one with percent-encoded bytes give only the
    // bare code.
    struct {
        std::string error;
        std::string expected;
    } const cases[] = {
        {"access_denied", "cancelled"},
        {"temporarily_unavailable", "google_desktop_provider_error: temporarily_unavailable"},
        {std::string(65, 'e'), "google_desktop_provider_error"},
        {"has+blank", "google_desktop_provider_error"},
        {"%E2%80%A8", "google_desktop_provider_error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        // Cleared so start() waits for this flow's URL and reads it from index 0.
        openedUrls.clear();
        start();
        auto reply = callback("state=" + state + "&error=" + c.error);
        // A provider error gets 200 with the failure page, while a state mismatch gets 400.
        EXPECT_EQ(reply.status, 200);
        EXPECT_EQ(reply.body, googleDesktopFailurePage());
        expectPageHeaders(reply);
        EXPECT_EQ(outcome(), c.expected);
    }
}

TEST_F(GoogleDesktopSignInTest, CallbackWithoutCode) {
    start();
    // An empty error and no code make a malformed callback: 400, and the flow fails with
    // google_desktop_missing_code.
    auto reply = callback("state=" + state + "&error=");
    EXPECT_EQ(reply.status, 400);
    EXPECT_EQ(reply.body, googleDesktopFailurePage());
    EXPECT_EQ(outcome(), "google_desktop_missing_code");
}

TEST_F(GoogleDesktopSignInTest, ExchangeFailures) {
    struct {
        testing::StubReply reply;
        std::string expected;
    } const cases[] = {
        {{400, R"({"error": "invalid_grant", "error_description": "Bad Request"})"},
         "google_desktop_exchange_failed: 400 invalid_grant"},
        {{500, "<html>"}, "google_desktop_exchange_failed: 500"},
        {{200, R"({"access_token": "only"})"}, "google_desktop_exchange_failed: no_id_token"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        openedUrls.clear();
        tokenStub.setReply(c.reply);
        start();
        // The browser gets 200 even though the exchange fails afterwards.
        EXPECT_EQ(callback(goodCallback()).status, 200);
        EXPECT_EQ(outcome(), c.expected);
    }
}

// The code, the verifier and the client secret go to the token endpoint
// only: a redirect is the exchange's failure, never followed.
TEST_F(GoogleDesktopSignInTest, ARedirectFromTheTokenEndpointIsAFailure) {
    testing::HttpStub elsewhere;
    elsewhere.setReply({200, std::string(R"({"id_token": ")") + kIdToken + R"("})"});
    for (int status : {302, 307, 308}) {
        SCOPED_TRACE(status);
        openedUrls.clear();
        tokenStub.setReply(
            {status, "", "application/json", false, {{"Location", elsewhere.url("/token")}}});
        start();
        EXPECT_EQ(callback(goodCallback()).status, 200);
        EXPECT_EQ(outcome(), "google_desktop_exchange_failed: " + std::to_string(status));
    }
    // One request per status reached the token endpoint and none reached the Location target, so
    // no redirect was followed.
    EXPECT_EQ(tokenStub.requests().size(), 3u);
    EXPECT_TRUE(elsewhere.requests().empty());
}

TEST_F(GoogleDesktopSignInTest, TokenEndpointUnreachable) {
    std::string closedEndpoint;
    {
        // The stub is destroyed at the end of this block, leaving a URL whose port no longer has a
        // listener.
        testing::HttpStub gone;
        closedEndpoint = gone.url("/token");
    }
    auto s = settings();
    s.endpoints.token = closedEndpoint;
    flow = GoogleDesktopSignIn::create(s, [this](std::string url) {
        openedUrls.push_back(url);
        return engine::makeReadyFuture(true);
    });
    result = flow->run();
    result.ignore();
    ASSERT_TRUE(veltrakin::testing::pumpUntil(loop, [&] { return !openedUrls.empty(); }));
    QUrlQuery query{QUrl(QString::fromStdString(openedUrls[0]))};
    state = query.queryItemValue("state").toStdString();
    port =
        static_cast<quint16>(QUrl(query.queryItemValue("redirect_uri", QUrl::FullyDecoded)).port());
    EXPECT_EQ(callback(goodCallback()).status, 200);
    // A transport failure is reported as "network", not as a status.
    EXPECT_EQ(outcome(), "google_desktop_exchange_failed: network");
}

TEST_F(GoogleDesktopSignInTest, NoAccessTokenStillSignsIn) {
    tokenStub.setReply({200, std::string(R"({"id_token": ")") + kIdToken + R"("})"});
    start();
    callback(goodCallback());
    ASSERT_EQ(outcome(), "ok");
    EXPECT_EQ(result.value().idToken, kIdToken);
    // A reply without access_token still succeeds, and the token stays nullopt.
    EXPECT_EQ(result.value().accessToken, std::nullopt);
}

TEST_F(GoogleDesktopSignInTest, OpenerNoAfterTheCallbackDoesNotFail) {
    holdOpener = true;
    start();
    EXPECT_EQ(callback(goodCallback()).status, 200);
    // The opener's "no" arrives after the callback was already answered, and the flow still
    // succeeds.
    openerAnswer.setValue(false);
    EXPECT_EQ(outcome(), "ok");
}

TEST_F(GoogleDesktopSignInTest, OpenerNoBeforeTheCallbackFails) {
    openerSays = false;
    start();
    // A "no" before any callback fails the flow and closes the server.
    EXPECT_EQ(outcome(), "google_desktop_browser_failed");
    EXPECT_TRUE(portRefused());
}

TEST_F(GoogleDesktopSignInTest, OpenerFailureCountsAsNo) {
    holdOpener = true;
    start();
    // A failed opener future counts the same as a "no".
    openerAnswer.setException(std::runtime_error("no browser"));
    EXPECT_EQ(outcome(), "google_desktop_browser_failed");
}

TEST_F(GoogleDesktopSignInTest, CancelClosesThePort) {
    start();
    flow->cancel();
    EXPECT_EQ(outcome(), "cancelled");
    EXPECT_TRUE(portRefused());
}

TEST_F(GoogleDesktopSignInTest, RunTwiceStartsOneServer) {
    start();
    // A second run() while the flow is running binds no new server and opens no second URL. Both
    // futures receive the same tokens.
    auto again = flow->run();
    EXPECT_EQ(binds, 1);
    callback(goodCallback());
    ASSERT_EQ(outcome(), "ok");
    ASSERT_TRUE(veltrakin::testing::pumpUntil(loop, [&] { return again.isReady(); }));
    EXPECT_EQ(again.value().idToken, kIdToken);
    EXPECT_EQ(binds, 1);
    EXPECT_EQ(openedUrls.size(), 1u);
}

TEST_F(GoogleDesktopSignInTest, BrowserLimitOfOneHundredEightySeconds) {
    start();
    // 179 s is one second short of the browser limit, so running everything due must leave the
    // result pending.
    loop.advance(179s);
    loop.runUntilIdle();
    // No callback came: only the limit's timer can end the flow.
    EXPECT_FALSE(result.isReady());
    // The 180th second is due now, and outcome()'s pump runs the timer.
    loop.advance(1s);
    EXPECT_EQ(outcome(), "google_desktop_timeout");
    EXPECT_TRUE(portRefused());
}

TEST_F(GoogleDesktopSignInTest, ExchangeLimitOfThirtySeconds) {
    // A silent stub takes the request and never answers.
    tokenStub.setReply({.silent = true});
    start();
    // Most of the browser limit is used up: the exchange gets its own 30 s.
    loop.advance(170s);
    EXPECT_EQ(callback(goodCallback()).status, 200);
    ASSERT_TRUE(
        veltrakin::testing::pumpUntil(loop, [&] { return tokenStub.requests().size() == 1; }));
    loop.advance(29s);
    loop.runUntilIdle();
    // The token endpoint never answers: only the limit's timer can end it.
    EXPECT_FALSE(result.isReady());
    loop.advance(1s);
    EXPECT_EQ(outcome(), "google_desktop_timeout");
}

TEST_F(GoogleDesktopSignInTest, BindFailure) {
    flow = GoogleDesktopSignIn::create(
        settings(), [](std::string) { return engine::makeReadyFuture(true); }, {},
        [] {
            // A failed bind ends the flow as google_desktop_server_failed.
            return engine::makeErrorFuture<std::shared_ptr<LoopbackServer>>(
                std::runtime_error("no port"));
        });
    result = flow->run();
    result.ignore();
    EXPECT_EQ(outcome(), "google_desktop_server_failed");
}

// A server in memory, to hold the first callback's answer while a second
// callback comes in.
class FakeRequest : public LoopbackRequest {
  public:
    // With hold set, respond() leaves done unset, so its future stays pending until the test
    // completes the promise.
    FakeRequest(std::string uri, bool hold) : uri_(std::move(uri)), hold_(hold) {}
    const std::string& method() const override { return method_; }
    const std::string& uri() const override { return uri_; }
    engine::Future<void> respond(int status, std::string html) override {
        this->status = status;
        this->html = std::move(html);
        if (!hold_) {
            done.setValue();
        }
        return done.future();
    }
    int status = 0;
    std::string html;
    engine::Promise<void> done;

  private:
    std::string method_ = "GET";
    std::string uri_;
    bool hold_;
};

class FakeServer : public LoopbackServer {
  public:
    engine::Stream<std::shared_ptr<LoopbackRequest>> requests() override {
        return controller.stream();
    }
    std::uint16_t port() const override { return 4242; }
    // Marks closed and ends the request stream, which lets tests see when the flow shuts the
    // server.
    engine::Future<void> close() override {
        closed = true;
        controller.close();
        return engine::makeReadyFuture();
    }
    engine::StreamController<std::shared_ptr<LoopbackRequest>> controller;
    bool closed = false;
};

TEST_F(GoogleDesktopSignInTest, SecondCallbackGetsTheFailurePageAndChangesNothing) {
    auto server = std::make_shared<FakeServer>();
    start([server] { return engine::makeReadyFuture<std::shared_ptr<LoopbackServer>>(server); });
    // The first request is the valid callback and is held. The second arrives while the first
    // answer is still out.
    auto first = std::make_shared<FakeRequest>("/?" + goodCallback(), true);
    auto second = std::make_shared<FakeRequest>("/?state=" + state + "&error=access_denied", false);
    server->controller.add(first);
    loop.runUntilIdle();
    server->controller.add(second);
    loop.runUntilIdle();
    // The late callback gets the failure page with 200, and its access_denied does not turn the
    // result into a cancellation.
    EXPECT_EQ(second->status, 200);
    EXPECT_EQ(second->html, googleDesktopFailurePage());
    EXPECT_EQ(first->status, 200);
    EXPECT_EQ(first->html, googleDesktopSuccessPage());
    // The server stays up until the first answer is out.
    EXPECT_FALSE(server->closed);
    first->done.setValue();
    EXPECT_EQ(outcome(), "ok");
    EXPECT_TRUE(server->closed);
}

// The loopback server's requests end before a callback came: the flow fails
// as a server failure; an error on the way changes nothing.
TEST_F(GoogleDesktopSignInTest, RequestsEndingBeforeACallbackAreAServerFailure) {
    auto server = std::make_shared<FakeServer>();
    start([server] { return engine::makeReadyFuture<std::shared_ptr<LoopbackServer>>(server); });
    // An error on the request stream is ignored: the flow keeps waiting for a callback.
    server->controller.addException(std::runtime_error("accept failed"));
    loop.runUntilIdle();
    EXPECT_FALSE(result.isReady()) << "errors of the requests are ignored";
    // Only the end of the stream, with no callback, fails the flow.
    server->controller.close();
    EXPECT_EQ(outcome(), "google_desktop_server_failed");
    loop.runUntilIdle();
    EXPECT_TRUE(server->closed);
}

TEST_F(GoogleDesktopSignInTest, CancelWhileBindingClosesTheNewServer) {
    auto server = std::make_shared<FakeServer>();
    engine::Promise<std::shared_ptr<LoopbackServer>> bound;
    flow = GoogleDesktopSignIn::create(
        settings(),
        [this](std::string url) {
            openedUrls.push_back(url);
            return engine::makeReadyFuture(true);
        },
        {}, [bound] { return bound.future(); });
    result = flow->run();
    result.ignore();
    // cancel() comes before the bind resolves. The server that arrives afterwards must still be
    // closed, and the opener never called.
    flow->cancel();
    bound.setValue(server);
    EXPECT_EQ(outcome(), "cancelled");
    loop.runUntilIdle();
    EXPECT_TRUE(server->closed);
    EXPECT_TRUE(openedUrls.empty());
}

TEST_F(GoogleDesktopSignInTest, NoSecretReachesAFailureText) {
    // Failures of every stage, with the secrets in play.
    tokenStub.setReply({400, R"({"error": "invalid_grant"})"});
    start();
    callback(goodCallback());
    outcome();
    std::string verifier =
        *formValue(*formDecode(tokenStub.requests().back().body), "code_verifier");
    std::vector<std::string> secrets = {kCode,         verifier, state,
                                        kClientSecret, kIdToken, kAccessToken};

    openedUrls.clear();
    start();
    // Second failure: the state with an extra "x" appended, carrying the real code.
    callback("state=" + state + "x&code=" + formEncodeComponent(kCode));
    outcome();
    secrets.push_back(state);

    openedUrls.clear();
    start();
    // Third failure: a provider error whose text holds the code and the client secret.
    callback("state=" + state +
             "&error=" + formEncodeComponent(std::string(kCode) + " " + kClientSecret));
    outcome();
    secrets.push_back(state);

    // Three failures, each recording its code and its what(), make six texts.
    ASSERT_EQ(texts.size(), 6u);
    for (const auto& text : texts) {
        for (const auto& secret : secrets) {
            EXPECT_EQ(text.find(secret), std::string::npos) << text;
        }
    }
    GoogleTokenRequest request{kCode, verifier, "r", kClientId, kClientSecret};
    std::ostringstream out;
    // The stream output of the token request and of the tokens must not print any of the secrets
    // either.
    out << request << GoogleDesktopTokens{kIdToken, kAccessToken};
    for (const auto& secret : secrets) {
        EXPECT_EQ(out.str().find(secret), std::string::npos);
    }
}

}  // namespace
}  // namespace veltrakin::matchmaking
