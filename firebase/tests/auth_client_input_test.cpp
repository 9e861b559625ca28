// The Authentication client against what the service or the credential
// store could hand it but never should: replies nested past the limit,
// lifetimes and instants out of any range, saved sessions of the wrong
// shape. The service is a scripted HTTP client on virtual time.
#include <gtest/gtest.h>

#include <QByteArray>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "veltrakin/engine/async/manual_scheduler.h"
#include "veltrakin/firebase/auth_client.h"
#include "veltrakin/firebase/credential_store.h"
#include "veltrakin/firebase/error.h"
#include "veltrakin/firebase/http_client.h"

namespace veltrakin::firebase {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

// Answers each request by the method its address names ("signUp",
// "signInWithPassword", "signInWithIdp", "token"); unscripted methods get 404.
class ScriptedHttp : public HttpClient {
  public:
    engine::Future<HttpResponse> post(const std::string& url, const std::string&,
                                      const std::string&) override {
        const std::string method = methodOf(url);
        asked.push_back(method);
        auto it = replies.find(method);
        return engine::makeReadyFuture(it != replies.end() ? it->second : HttpResponse{false, 404});
    }
    std::size_t count(const std::string& method) const {
        return static_cast<std::size_t>(std::count(asked.begin(), asked.end(), method));
    }

    std::map<std::string, HttpResponse> replies;
    std::vector<std::string> asked;

  private:
    static std::string methodOf(const std::string& url) {
        auto query = url.find('?');
        auto path = url.substr(0, query);
        auto colon = path.rfind(':');
        auto slash = path.rfind('/');
        return path.substr((colon != std::string::npos && colon > slash ? colon : slash) + 1);
    }
};

// A three-part token whose middle part carries the claims.
std::string tokenWith(const json& claims) {
    return "header." +
           QByteArray::fromStdString(claims.dump())
               .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)
               .toStdString() +
           ".signature";
}

HttpResponse signInReply(const json& expiresIn, const json& claims = {{"sub", "u1"}}) {
    json body = {{"localId", "u1"},
                 {"email", "pilot@example.com"},
                 {"idToken", tokenWith(claims)},
                 {"refreshToken", "refresh-1"}};
    if (!expiresIn.is_null()) {
        body["expiresIn"] = expiresIn;
    }
    return {false, 200, body.dump()};
}

HttpResponse refreshReply(const json& expiresIn) {
    json body = {{"id_token", tokenWith({{"sub", "u1"}})}, {"refresh_token", "refresh-2"}};
    body["expires_in"] = expiresIn;
    return {false, 200, body.dump()};
}

// `prefix`, then arrays nested `levels` deep, then `suffix`.
std::string nested(const std::string& prefix, std::size_t levels, const std::string& suffix) {
    return prefix + std::string(levels, '[') + std::string(levels, ']') + suffix;
}

class AuthClientInputTest : public ::testing::Test {
  protected:
    std::unique_ptr<AuthClient> makeClient() {
        return std::make_unique<AuthClient>("test-api-key", AuthEndpoints::emulator("127.0.0.1:1"),
                                            http, store, loop);
    }
    // The code of the AuthError the future ends with; "" on success.
    template <typename T>
    std::string codeOf(const engine::Future<T>& future) {
        future.ignore();
        loop.runUntilIdle();
        EXPECT_TRUE(future.isReady());
        if (!future.isReady() || future.succeeded()) {
            return "";
        }
        try {
            std::rethrow_exception(future.error());
        } catch (const AuthError& error) {
            return error.code();
        } catch (const std::exception& error) {
            return std::string("other: ") + error.what();
        }
    }
    void signIn(AuthClient& auth) {
        ASSERT_EQ(codeOf(auth.signInWithEmailAndPassword("pilot@example.com", "pass")), "");
    }

    engine::ManualScheduler loop;
    engine::ScopedScheduler scope{loop};
    std::shared_ptr<ScriptedHttp> http = std::make_shared<ScriptedHttp>();
    std::shared_ptr<MemoryCredentialStore> store = std::make_shared<MemoryCredentialStore>();
};

// Nested far past the limit (200 KB, well under the reply cap): the call's
// usual failure for a reply it cannot read, and nobody signed in.
TEST_F(AuthClientInputTest, RepliesNestedTooDeepFailAsUnreadable) {
    const std::string deepSuccess = nested(R"({"x":)", 100'000, "}");
    const std::string deepError =
        nested(R"({"error":{"message":"EMAIL_EXISTS","x":)", 100'000, "}}");
    auto auth = makeClient();
    struct {
        const char* method;
        HttpResponse reply;
        std::function<engine::Future<UserInfo>()> call;
        std::string code;
    } const cases[] = {
        {"signInWithPassword",
         {false, 200, deepSuccess},
         [&] { return auth->signInWithEmailAndPassword("pilot@example.com", "pass"); },
         "internal-error"},
        {"signUp",
         {false, 200, deepSuccess},
         [&] { return auth->createUserWithEmailAndPassword("pilot@example.com", "pass"); },
         "internal-error"},
        {"signInWithIdp",
         {false, 200, deepSuccess},
         [&] { return auth->signInWithGoogleCredential("google-id-token", std::nullopt); },
         "internal-error"},
        {"signUp",
         {false, 400, deepError},
         [&] { return auth->createUserWithEmailAndPassword("pilot@example.com", "pass"); },
         "internal-error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + std::to_string(c.reply.status));
        http->replies[c.method] = c.reply;
        EXPECT_EQ(codeOf(c.call()), c.code);
        EXPECT_FALSE(auth->currentUser().has_value());
    }

    // A token answer as deep fails the refresh; the session stays.
    http->replies["signInWithPassword"] = signInReply("3600");
    signIn(*auth);
    http->replies["token"] = {false, 200, deepSuccess};
    EXPECT_EQ(codeOf(auth->getIdTokenResult(true)), "internal-error");
    EXPECT_TRUE(auth->currentUser().has_value());
}

// A lifetime is held between ten minutes and a day before it becomes an
// instant: the token is refreshed a day from now at the latest, and never at
// once, neither because an overflow put its expiry in the past nor because
// it arrived within the refresh margin of its end.
TEST_F(AuthClientInputTest, TokenLifetimesAreHeldBetweenTenMinutesAndADay) {
    const json lifetimes[] = {
        "9300000000000000",
        "9223372036854775807",
        9223372036854775807LL,
        18446744073709551615ULL,
        "-9223372036854775808",
        "0",
        -5,
        "3600",
    };
    for (const auto& expiresIn : lifetimes) {
        SCOPED_TRACE(expiresIn.dump());
        for (const char* path : {"sign-in", "refresh"}) {
            SCOPED_TRACE(path);
            http->asked.clear();
            auto auth = makeClient();
            if (std::string(path) == "sign-in") {
                http->replies["signInWithPassword"] = signInReply(expiresIn);
                http->replies["token"] = refreshReply("3600");
                signIn(*auth);
            } else {
                http->replies["signInWithPassword"] = signInReply("3600");
                http->replies["token"] = refreshReply(expiresIn);
                signIn(*auth);
                ASSERT_EQ(codeOf(auth->getIdTokenResult(true)), "");
                http->replies["token"] = refreshReply("3600");
                http->asked.clear();
            }
            EXPECT_EQ(codeOf(auth->getIdTokenResult(false)), "");
            EXPECT_EQ(http->count("token"), 0u) << "the new token is used as it is";
            loop.advance(std::chrono::milliseconds(AuthClient::kMaxTokenLifetimeMs));
            loop.runUntilIdle();
            EXPECT_GE(http->count("token"), 1u) << "refreshed within a day";
        }
    }
}

// The token's own instants are seconds; past the year 9999 they read as its
// last second, before the epoch as the epoch.
TEST_F(AuthClientInputTest, ClaimInstantsOutOfRangeAreHeldToTheCalendar) {
    const std::int64_t lastMs = 253402300799000;
    struct {
        json claim;
        std::int64_t ms;
    } const cases[] = {
        {9223372036854775807LL, lastMs},
        {-9223372036854775807LL - 1, 0},
        {1735693200, 1735693200000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.claim.dump());
        http->replies["signInWithPassword"] = signInReply(
            "3600", {{"sub", "u1"}, {"exp", c.claim}, {"iat", c.claim}, {"auth_time", c.claim}});
        auto auth = makeClient();
        signIn(*auth);
        auto result = auth->getIdTokenResult(false);
        ASSERT_EQ(codeOf(result), "");
        EXPECT_EQ(result.value().expirationTimeMs, c.ms);
        EXPECT_EQ(result.value().issuedAtMs, c.ms);
        EXPECT_EQ(result.value().authTimeMs, c.ms);
    }
}

// What this client saves comes back; a saved text of any other shape is no
// session: it is removed with one line that quotes none of it, the client
// starts signed out at once, and signing in works.
TEST_F(AuthClientInputTest, AnUnreadableSavedSessionIsRemovedAndNobodyIsSignedIn) {
    http->replies["signInWithPassword"] = signInReply("3600");
    {
        auto first = makeClient();
        signIn(*first);
    }
    auto again = makeClient();
    loop.runUntilIdle();
    ASSERT_TRUE(again->isRestored());
    ASSERT_TRUE(again->currentUser().has_value()) << "a session this client saved";
    EXPECT_EQ(again->currentUser()->uid, "u1");
    EXPECT_FALSE(again->savedSessionRemoved());
    again.reset();

    const std::string deep = nested(R"({"uid":"u","refreshToken":"r","x":)", 300, "}");
    const std::string unreadable[] = {
        R"({"uid":"u","refreshToken":"r","expiresAtMs":"1"})",
        R"({"uid":"u","refreshToken":"r","emailVerified":"no"})",
        R"({"uid":"u","refreshToken":"r","expiresAtMs":1.5})",
        R"({"uid":"u","refreshToken":"r","email":7})",
        R"({"uid":"u","refreshToken":"r","displayName":{}})",
        R"({"uid":"u","refreshToken":"r","idToken":["a.b.c"]})",
        R"({"uid":"u","refreshToken":"r","emailVerified":null})",
        R"({"uid":7,"refreshToken":"r"})",
        R"({"uid":"u"})",
        R"(["u","r"])",
        "not json",
        deep,
    };
    for (const auto& saved : unreadable) {
        SCOPED_TRACE(saved.substr(0, 60));
        ASSERT_EQ(codeOf(store->save(saved)), "");
        ::testing::internal::CaptureStderr();
        auto auth = makeClient();
        loop.runUntilIdle();
        const std::string printed = ::testing::internal::GetCapturedStderr();
        ASSERT_TRUE(auth->isRestored());
        EXPECT_FALSE(auth->currentUser().has_value());
        auto token = auth->getIdToken(false);
        ASSERT_EQ(codeOf(token), "");
        EXPECT_FALSE(token.value().has_value());
        auto left = store->load();
        loop.runUntilIdle();
        EXPECT_FALSE(left.value().has_value()) << "the entry is removed";
        EXPECT_EQ(printed, "[auth] saved session unreadable; removed, signed out\n");
        EXPECT_TRUE(auth->savedSessionRemoved()) << "the start-up logs it";
        signIn(*auth);
        EXPECT_TRUE(auth->currentUser().has_value());
    }
}

// A saved expiry before the epoch (or past a day from now) is held to that
// range: the restored token counts as expired and is refreshed at once.
TEST_F(AuthClientInputTest, SavedExpiriesOutOfRangeAreHeldToADay) {
    http->replies["token"] = refreshReply("3600");
    struct {
        std::int64_t expiresAtMs;
        bool refreshedAtOnce;
    } const cases[] = {
        {std::numeric_limits<std::int64_t>::min(), true},
        {-1, true},
        {std::numeric_limits<std::int64_t>::max(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expiresAtMs);
        http->asked.clear();
        json saved = {{"uid", "u1"}, {"refreshToken", "refresh-1"}, {"idToken", "a.b.c"}};
        saved["expiresAtMs"] = c.expiresAtMs;
        ASSERT_EQ(codeOf(store->save(saved.dump())), "");
        auto auth = makeClient();
        loop.runUntilIdle();
        ASSERT_TRUE(auth->currentUser().has_value());
        EXPECT_EQ(http->count("token"), c.refreshedAtOnce ? 1u : 0u);
        loop.advance(std::chrono::milliseconds(AuthClient::kMaxTokenLifetimeMs));
        loop.runUntilIdle();
        EXPECT_GE(http->count("token"), 1u) << "refreshed within a day";
    }
}

}  // namespace
}  // namespace veltrakin::firebase
