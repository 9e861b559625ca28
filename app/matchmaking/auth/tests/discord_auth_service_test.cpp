// The identity service's own steps after the browser part: the Firebase
// credential sign-in that ends the Google flow, and the link ticket asked
// for before a Discord link. The Firebase Authentication plug-in is a
// handler on the messenger; the token endpoint and the callables are
// loopback stubs; the browser is the test.
// g++ 12 reports a false maybe-uninitialized inside std::variant of the
// optional identity's stream events.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include <gtest/gtest.h>

#include <QUrl>
#include <QUrlQuery>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include <unistd.h>

#include "app/diagnostics/diag_log.h"
#include "app/firebase/firebase_auth.h"
#include "app/firebase/firebase_core.h"
#include "app/firebase/region_functions.h"
#include "app/matchmaking/auth/auth_failures.h"
#include "app/matchmaking/auth/discord_auth_service.h"
#include "app/matchmaking/data/install_http_functions_platform.h"
#include "app/platform/qnetwork_http_client.h"
#include "http_stub.h"
#include "qt_loop.h"
#include "raw_http_client.h"
#include "veltrakin/engine/async/manual_scheduler.h"
#include "veltrakin/engine/channels/firebase_channel_names.h"
#include "veltrakin/engine/channels/messenger.h"

namespace veltrakin::matchmaking {
namespace {

// Tokens the stub token endpoint returns; the Google test checks that these same strings reach the
// Authentication plug-in's credential sign-in.
constexpr const char* kIdToken = "google-id-token-SECRETVALUE";
constexpr const char* kAccessToken = "google-access-token-SECRETVALUE";

// Plays the browser. It records every URL the service asks it to open and answers true at once, so
// the test can read state and redirect_uri from the last URL and make the callback itself.
class RecordingOpener : public UrlOpener {
  public:
    engine::Future<bool> open(const std::string& url) override {
        urls.push_back(url);
        return engine::makeReadyFuture(true);
    }
    std::vector<std::string> urls;
};

// The process's messenger and default Firebase app, made once: the
// Authentication client of the app lives as long as the process. Each test
// sets what the Authentication plug-in answers.
struct FirebaseHost {
    // The static pointer is built on the first call and never deleted, so the messenger, the
    // handlers capturing this and the Firebase app stay alive for the whole process. Later calls
    // ignore their loop argument: initializeApp ran only on the scheduler passed the first time.
    static FirebaseHost& get(engine::ManualScheduler& loop) {
        static FirebaseHost* host = new FirebaseHost(loop);
        return *host;
    }
    engine::Messenger messenger;
    // The handler below reads this at call time, so a test swaps it without registering again.
    // When it is empty, the plug-in answers an empty Value. The fixture's destructor resets it,
    // because the lambdas capture a test's locals.
    std::function<engine::Value(const std::string& method, const engine::Value& args)> auth;
    // Loopback stub that receives the callables once installHttpFunctionsPlatform points the
    // functions platform at its host and port.
    testing::HttpStub functions;

  private:
    explicit FirebaseHost(engine::ManualScheduler& loop) {
        // Installed before any handler and before initializeApp, so the app's start goes through
        // this messenger.
        app::firebase::setFirebaseMessenger(&messenger);
        messenger.setMethodHandler(
            engine::channels::kFirebaseCore, [](const std::string&, const engine::Value&) {
                return engine::makeReadyFuture(engine::Value(engine::ValueMap{}));
            });
        messenger.setMethodHandler(
            engine::channels::kFirebaseAuth,
            [this](const std::string& method, const engine::Value& args) {
                return engine::makeReadyFuture(auth ? auth(method, args) : engine::Value());
            });
        app::firebase::FirebaseOptions options;
        options.apiKey = app::Secret("test-api-key");
        options.appId = "1:000000000000:web:servicetests";
        options.projectId = "service-tests";
        auto init = app::firebase::FirebaseApp::initializeApp(options);
        // Running the loop until idle lets the start finish before succeeded() is read. If the
        // start fails, the exception comes out of the first test that asks for the host.
        init.ignore();
        loop.runUntilIdle();
        if (!init.succeeded()) {
            throw std::runtime_error("the Firebase app did not start");
        }
        installHttpFunctionsPlatform(functions.hostAndPort(),
                                     std::make_shared<platform::QNetworkHttpClient>());
    }
};

// "ok", "cancelled", the failure code, or "other: " and the text.
std::string outcomeOf(const engine::Future<void>& f) {
    // The two auth failure types are tried first. Anything else keeps its text after "other: ",
    // which the link test matches by prefix only, since that text is not fixed here.
    try {
        f.value();
        return "ok";
    } catch (const AuthFailedException& e) {
        return e.code();
    } catch (const AuthCancelledException&) {
        return "cancelled";
    } catch (const std::exception& e) {
        return std::string("other: ") + e.what();
    }
}

class DiscordAuthServiceTest : public ::testing::Test {
  protected:
    // The comma expression runs ensureQtApp before the first FirebaseHost::get. loop is declared
    // before host, so it already exists when get receives it.
    DiscordAuthServiceTest() : host((veltrakin::testing::ensureQtApp(), FirebaseHost::get(loop))) {
        // Each test starts with the shared messenger installed, whatever the previous test left
        // behind.
        app::firebase::setFirebaseMessenger(&host.messenger);
        // The token endpoint answers {"id_token": kIdToken, "access_token": kAccessToken} for
        // every test of this fixture.
        tokenStub.setReply({200, std::string(R"({"id_token": ")") + kIdToken +
                                     R"(", "access_token": ")" + kAccessToken + R"("})"});
        DiscordAuthService::Settings settings;
        // The authorize endpoints point at loopback port 9 and are only placed into URLs handed to
        // the recording opener. The token endpoint is the only one actually reached.
        settings.discordClientId = "1298375640123456789";
        settings.discordRedirectUri = "http://127.0.0.1:9/discordCallback";
        settings.discordAuthorizeEndpoint = "http://127.0.0.1:9/api/oauth2/authorize";
        settings.googleClientId = "test-client.apps.googleusercontent.com";
        settings.googleClientSecret = app::Secret("GOCSPX-TestSecretValue000000000000");
        settings.googleEndpoints.authorize = "http://127.0.0.1:9/o/oauth2/v2/auth";
        settings.googleEndpoints.token = tokenStub.url("/token");
        settings.http = std::make_shared<platform::QNetworkHttpClient>();
        service = DiscordAuthService::create(settings, opener, std::nullopt);
    }
    // Clearing auth drops the lambda that refers to this test's locals. Seeding an empty Value
    // replaces any user a test seeded, so the next test begins without one.
    ~DiscordAuthServiceTest() override {
        app::firebase::setFirebaseMessenger(&host.messenger);
        host.auth = nullptr;
        app::firebase::FirebaseAuth::seedCurrentUser(app::firebase::kDefaultAppName,
                                                     engine::Value());
    }

    // Gives "pending" when pumpUntil gives up, so the caller's EXPECT_EQ fails with a readable
    // value instead of value() blocking or throwing.
    std::string settle(const engine::Future<void>& f) {
        f.ignore();
        EXPECT_TRUE(veltrakin::testing::pumpUntil(loop, [&] { return f.isReady(); }));
        return f.isReady() ? outcomeOf(f) : "pending";
    }

    // Runs the Google flow up to the credential sign-in: the browser comes
    // back with a code, the token endpoint gives the tokens.
    engine::Future<void> signInWithGoogleUpToFirebase() {
        engine::Future<void> signIn = service->signInWithGoogle();
        signIn.ignore();
        // The service only asks the opener after it has prepared the flow, so a URL in the list
        // means the callback server is listening.
        EXPECT_TRUE(veltrakin::testing::pumpUntil(loop, [&] { return !opener->urls.empty(); }));
        QUrlQuery query(QUrl(QString::fromStdString(opener->urls.back())));
        const std::string state = query.queryItemValue("state", QUrl::FullyDecoded).toStdString();
        QUrl redirect(query.queryItemValue("redirect_uri", QUrl::FullyDecoded));
        // Plays the browser's return: a GET on the redirect_uri port with the same state and a
        // form-encoded code. The page status shows the server accepted it before the credential
        // sign-in result is known.
        testing::RawReply page = testing::rawGet(loop, static_cast<quint16>(redirect.port()),
                                                 "/?state=" + state + "&code=4%2F0Acode");
        EXPECT_EQ(page.status, 200);
        return signIn;
    }

    engine::ManualScheduler loop;
    engine::ScopedScheduler scope{loop};
    FirebaseHost& host;
    testing::HttpStub tokenStub;
    std::shared_ptr<RecordingOpener> opener = std::make_shared<RecordingOpener>();
    std::shared_ptr<DiscordAuthService> service;
};

TEST_F(DiscordAuthServiceTest, GoogleCredentialSignInFailuresMapToCodesOrCancellation) {
    struct Case {
        std::optional<std::string> firebaseCode;  // none: the sign-in succeeds
        bool channelsGone = false;                // the Firebase client itself fails
        std::string outcome;
    };
    // Only these six exact spellings count as cancellation. "popup-closed-by-user" and the
    // capitalised "Cancelled" keep Firebase's code behind "firebase_", so the match is exact and
    // case-sensitive. A missing messenger surfaces as google_desktop_unexpected with the
    // exception's type name.
    const Case cases[] = {
        {std::nullopt, false, "ok"},
        {"canceled", false, "cancelled"},
        {"cancelled", false, "cancelled"},
        {"user-canceled", false, "cancelled"},
        {"user-cancelled", false, "cancelled"},
        {"web-context-canceled", false, "cancelled"},
        {"web-context-cancelled", false, "cancelled"},
        // Not the e-mail codes: the credential's failures keep Firebase's code.
        {"invalid-credential", false, "firebase_invalid-credential"},
        {"user-disabled", false, "firebase_user-disabled"},
        {"network-request-failed", false, "firebase_network-request-failed"},
        {"popup-closed-by-user", false, "firebase_popup-closed-by-user"},
        {"Cancelled", false, "firebase_Cancelled"},
        {std::nullopt, true, "google_desktop_unexpected: FirebaseException"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firebaseCode.value_or(c.channelsGone ? "(no channels)" : "(success)"));
        std::vector<engine::Value> sent;
        // Captures c and sent by reference. Each pass of the loop assigns a new lambda, so calls
        // land in that pass's sent.
        host.auth = [&](const std::string& method, const engine::Value& args) -> engine::Value {
            EXPECT_EQ(method, "signInWithCredential");
            sent.push_back(args);
            if (c.firebaseCode) {
                throw engine::ChannelError(*c.firebaseCode, "refused by the test");
            }
            return engine::Value(engine::ValueMap{{"uid", "google-user-1"}});
        };
        if (c.channelsGone) {
            // With no messenger, the Firebase client's own call fails before any handler runs, so
            // sent stays empty. That is why the checks below skip this case.
            app::firebase::setFirebaseMessenger(nullptr);  // the Google flow itself needs none
        }
        engine::Future<void> signIn = signInWithGoogleUpToFirebase();
        EXPECT_EQ(settle(signIn), c.outcome);
        // Restored at once so the next case, and the destructor, find the messenger installed
        // again.
        app::firebase::setFirebaseMessenger(&host.messenger);
        // Whether the sign-in succeeded, failed or was cancelled, the service keeps no Google
        // sign-in object afterwards.
        EXPECT_EQ(service->googleSignIn(), nullptr);
        if (!c.channelsGone) {
            // Exactly one credential sign-in per flow, carrying provider "google.com" and both
            // tokens exactly as the token endpoint gave them.
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0].stringOr("providerId"), "google.com");
            EXPECT_EQ(sent[0].stringOr("idToken"), kIdToken);
            EXPECT_EQ(sent[0].stringOr("accessToken"), kAccessToken);
        }
    }
}

TEST_F(DiscordAuthServiceTest, DiscordLinkWithoutAUsableTicketFailsBeforeTheBrowser) {
    app::firebase::FirebaseAuth::seedCurrentUser(
        app::firebase::kDefaultAppName, engine::Value(engine::ValueMap{{"uid", "player-1"}}));
    // Every Authentication method answers with an ID token, so the callable can be sent with a
    // token for the seeded user.
    host.auth = [](const std::string&, const engine::Value&) {
        return engine::Value(engine::ValueMap{{"token", "player-1-id-token"}});
    };
    // Each result is an object, yet none has a non-empty string ticket: the ticket is missing,
    // empty, a number, or null. All must end in no_link_ticket with nothing sent to the opener and
    // no link watcher.
    const char* answers[] = {
        R"({"result": {}})",
        R"({"result": {"ticket": ""}})",
        R"({"result": {"ticket": 42}})",
        R"({"result": {"ticket": null, "other": "x"}})",
    };
    for (const char* answer : answers) {
        SCOPED_TRACE(answer);
        host.functions.setReply({200, answer});
        EXPECT_EQ(settle(service->signInWithDiscord()), "no_link_ticket");
        EXPECT_TRUE(opener->urls.empty());
        EXPECT_EQ(service->linkWatcher(), nullptr);
    }
    // Only the last request is inspected. Its path joins the projectId from the FirebaseOptions
    // with the functions region. "platform" and "desktop" are only checked as substrings of the
    // body, not as a key and its value.
    ASSERT_FALSE(host.functions.requests().empty());
    const testing::StubRequest asked = host.functions.requests().back();
    EXPECT_EQ(asked.target, std::string("/service-tests/") + app::firebase::kFunctionsRegion +
                                "/beginDiscordLink");
    EXPECT_NE(asked.body.find(R"("platform")"), std::string::npos) << asked.body;
    EXPECT_NE(asked.body.find(R"("desktop")"), std::string::npos) << asked.body;
}

// "beginDiscordLink" refused: the link fails with the callable's code; a
// result that is no object: its type error, unchanged. Neither opens the
// browser.
TEST_F(DiscordAuthServiceTest, AFailedOrNonObjectLinkTicketCallFailsBeforeTheBrowser) {
    app::firebase::FirebaseAuth::seedCurrentUser(
        app::firebase::kDefaultAppName, engine::Value(engine::ValueMap{{"uid", "player-1"}}));
    host.auth = [](const std::string&, const engine::Value&) {
        return engine::Value(engine::ValueMap{{"token", "player-1-id-token"}});
    };
    struct Case {
        testing::StubReply reply;
        std::string outcome;  // the code, or the start of another error's text
    };
    // The HTTP status alone decides when the body is not JSON (403 gives permission-denied). An
    // error object's status decides otherwise, even under 200. A JSON body without a result gives
    // internal. A result that is text, an array or null fails with a type error whose text is not
    // fixed, hence the "other: " prefix.
    const Case cases[] = {
        {{403, "not json"}, "permission-denied"},
        {{500, R"({"error": {"status": "UNAVAILABLE", "message": "down"}})"}, "unavailable"},
        {{200, R"({"error": {"status": "UNAUTHENTICATED"}})"}, "unauthenticated"},
        {{200, "{}"}, "internal"},  // no result
        {{200, R"({"result": "ticket-as-text"})"}, "other: "},
        {{200, R"({"result": ["ticket"]})"}, "other: "},
        {{200, R"({"result": null})"}, "other: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.body);
        host.functions.setReply(c.reply);
        const std::string outcome = settle(service->signInWithDiscord());
        // A prefix comparison, because only the start of the other error's text is known here.
        EXPECT_EQ(outcome.substr(0, c.outcome.size()), c.outcome) << outcome;
        EXPECT_TRUE(opener->urls.empty());
        EXPECT_EQ(service->linkWatcher(), nullptr);
    }
}

// The callables' token source: a signed-in user whose token cannot be had
// makes a call without "Authorization", and a log line that names the
// failure's kind only.
TEST_F(DiscordAuthServiceTest, ACallGoesWithoutATokenItCouldNotGet) {
    // The directory name includes the process id, so parallel runs do not share a log. Removing it
    // first drops a log left by an earlier run.
    const auto logDir = std::filesystem::temp_directory_path() /
                        ("crew-token-source-" + std::to_string(::getpid()));
    std::filesystem::remove_all(logDir);
    app::DiagLog::enable((logDir / "veltrakin.log").string());
    app::firebase::FirebaseAuth::seedCurrentUser(
        app::firebase::kDefaultAppName, engine::Value(engine::ValueMap{{"uid", "player-1"}}));
    // Every Authentication call throws, so getting the user's token fails. The message carries a
    // marker that must not appear in the log.
    host.auth = [](const std::string&, const engine::Value&) -> engine::Value {
        throw engine::ChannelError("user-token-expired", "token SECRET-DETAIL");
    };
    host.functions.setReply({200, R"({"result": {"ticket": "t"}})"});
    const auto before = host.functions.requests().size();
    // The callable is invoked directly, without the service, to isolate the token source. It still
    // succeeds because the stub answers 200 with a ticket.
    auto call = app::firebase::regionFunctions().httpsCallable("beginDiscordLink").call(nullptr);
    call.ignore();
    ASSERT_TRUE(veltrakin::testing::pumpUntil(loop, [&] { return call.isReady(); }));
    EXPECT_TRUE(call.succeeded());
    const auto requests = host.functions.requests();
    ASSERT_EQ(requests.size(), before + 1);
    // Header names are looked up in lower case, as the stub stores them.
    EXPECT_EQ(requests.back().headers.count("authorization"), 0u);
    const std::string log = app::DiagLog::tail();
    // The log names the exception's type and code only. The check at the end proves the message
    // text is left out.
    EXPECT_NE(log.find("[fn] no token: FirebaseAuthException user-token-expired"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("[fn] beginDiscordLink ok (token=false)"), std::string::npos) << log;
    EXPECT_EQ(log.find("SECRET-DETAIL"), std::string::npos);
    // Logging is reset before the directory goes, so no open log file refers to a removed path.
    app::DiagLog::resetForTesting();
    std::filesystem::remove_all(logDir);
}

}  // namespace
}  // namespace veltrakin::matchmaking
