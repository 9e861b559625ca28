/*
 * Tests the identity toolkit and secure token endpoints over HTTP against a running back end
 * process: sign-up, sign-in, lookup, refresh, out-of-band codes, and the error messages each one
 * answers with. Most cases share one process started over the demo seed. Cases that need another
 * seed, a clock of their own or a command-line flag start their own BackendProcess. Because the
 * shared process and its clock live through the whole suite, each case uses its own addresses, and
 * a case that advances that clock moves it for the cases that run after it.
 */
#include <gtest/gtest.h>

#include "backend_suite.h"

using namespace veltrakin::testing;

namespace {

// Over the demo data; the back end ends cleanly after the suite.
class AuthApi : public BackendSuite {
  protected:
    // This hides BackendSuite's SetUpTestSuite so the process starts over the demo seed, which
    // supplies the dax account that one error case signs in with.
    static void SetUpTestSuite() {
        backend = std::make_unique<BackendProcess>(
            BackendOptions{.seedFile = BackendProcess::demoSeed()});
    }
    static void TearDownTestSuite() {
        // A stop() result of 0 means the process ended cleanly; the base teardown then resets the
        // pointer.
        EXPECT_EQ(backend->stop(), 0);
        BackendSuite::TearDownTestSuite();
    }
};

// A token of the back end's shape with the given header and a bogus signature.
std::string tokenWithHeader(const std::string& header) {
    // The payload and signature are fixed, so only the header varies: the lookup cases pass
    // headers whose alg is a number or null, or that are not an object.
    return base64Url(header) + "." + base64Url(R"({"sub":"x"})") + "." + base64Url("sig");
}

std::string errorOf(const HttpReply& r) {
    // Reads the message of an error reply in the service's shape, {"error":{"message":...}}.
    return r.body_json()["error"].value("message", "");
}

TEST_F(AuthApi, SignUpSignInAndRefreshGiveTokensOfTheSameUser) {
    auto& b = *backend;
    // The address is given in mixed case, and the claims below expect it in lower case.
    Player p = signUp(b, "Nova@Example.com");
    ASSERT_FALSE(p.uid.empty());
    auto claims = claimsOf(p.idToken);
    EXPECT_EQ(claims["iss"], "https://securetoken.google.com/" + b.project());
    EXPECT_EQ(claims["aud"], b.project());
    EXPECT_EQ(claims["sub"], p.uid);
    EXPECT_EQ(claims["user_id"], p.uid);
    EXPECT_EQ(claims["email"], "nova@example.com");
    EXPECT_EQ(claims["email_verified"], false);
    EXPECT_EQ(claims["firebase"]["sign_in_provider"], "password");
    EXPECT_EQ(claims["firebase"]["identities"]["email"][0], "nova@example.com");
    // A token lives one hour: exp minus iat is 3600 seconds.
    EXPECT_EQ(claims["exp"].get<long>() - claims["iat"].get<long>(), 3600);

    // Signing in with the lower-case address finds the same uid.
    Player again = signIn(b, "nova@example.com", "secret-1");
    EXPECT_EQ(again.uid, p.uid);

    auto lookup = identity(b, "lookup", {{"idToken", again.idToken}});
    ASSERT_EQ(lookup.status, 200);
    EXPECT_EQ(lookup.body_json()["users"][0]["localId"], p.uid);

    // refresh replaces again.idToken in place, so the claims below are read from the new token.
    refresh(b, again);
    EXPECT_EQ(claimsOf(again.idToken)["sub"], p.uid);
}

TEST_F(AuthApi, ErrorsCarryTheServiceMessages) {
    auto& b = *backend;
    // Registers the address for which the first case expects EMAIL_EXISTS.
    signUp(b, "taken@example.com");
    // Length boundary among the cases: 242 a's plus "@example.com" is 254 characters and is
    // accepted, while 243 a's give 255 characters and are refused.
    struct Case {
        const char* op;
        json body;
        const char* message;
    } cases[] = {
        {"signUp", {{"email", "taken@example.com"}, {"password", "secret-1"}}, "EMAIL_EXISTS"},
        {"signUp", {{"email", "not-an-address"}, {"password", "secret-1"}}, "INVALID_EMAIL"},
        {"signUp",
         {{"email", "short@example.com"}, {"password", "abc"}},
         "WEAK_PASSWORD : Password should be at least 6 characters"},
        {"signInWithPassword",
         {{"email", "nobody@example.com"}, {"password", "secret-1"}},
         "EMAIL_NOT_FOUND"},
        {"signInWithPassword",
         {{"email", "taken@example.com"}, {"password", "wrong-1"}},
         "INVALID_PASSWORD"},
        {"signInWithPassword",
         {{"email", "dax@demo.veltrakin.test"}, {"password", "demo-pass-4"}},
         nullptr},
        {"signUp",
         {{"email", std::string(30000, 'a') + "@example.com"}, {"password", "secret-1"}},
         "INVALID_EMAIL"},
        {"signUp",
         {{"email", std::string(243, 'a') + "@example.com"}, {"password", "secret-1"}},
         "INVALID_EMAIL"},
        {"signInWithPassword",
         {{"email", std::string(30000, '@')}, {"password", "secret-1"}},
         "INVALID_EMAIL"},
        {"signUp", {{"email", "two@at@example.com"}, {"password", "secret-1"}}, "INVALID_EMAIL"},
        {"signUp", {{"email", "spa ce@example.com"}, {"password", "secret-1"}}, "INVALID_EMAIL"},
        {"signUp", {{"email", "nodot@example"}, {"password", "secret-1"}}, "INVALID_EMAIL"},
        {"signUp", {{"email", "enddot@example."}, {"password", "secret-1"}}, "INVALID_EMAIL"},
        {"signUp", {{"email", "@example.com"}, {"password", "secret-1"}}, "INVALID_EMAIL"},
        // Control characters, as the hosted service refuses them.
        {"signUp",
         {{"email", "pi\x07lot\x01@example.test"}, {"password", "secret-1"}},
         "INVALID_EMAIL"},
        {"signUp",
         {{"email", "pilot@exam\x7Fple.test"}, {"password", "secret-1"}},
         "INVALID_EMAIL"},
        {"signUp",
         {{"email", "pilot\u0085@example.test"}, {"password", "secret-1"}},
         "INVALID_EMAIL"},
        {"signInWithPassword",
         {{"email", "taken@example.com\x1b"}, {"password", "secret-1"}},
         "INVALID_EMAIL"},
        {"signUp", {{"email", "pil\u00F6t@example.test"}, {"password", "secret-1"}}, nullptr},
        {"signUp",
         {{"email", std::string(242, 'a') + "@example.com"}, {"password", "secret-1"}},
         nullptr},
        {"lookup", {{"idToken", "not.a.token"}}, "INVALID_ID_TOKEN"},
        {"lookup", {{"idToken", tokenWithHeader(R"({"alg":7})")}}, "INVALID_ID_TOKEN"},
        {"lookup", {{"idToken", tokenWithHeader(R"({"alg":null})")}}, "INVALID_ID_TOKEN"},
        {"lookup", {{"idToken", tokenWithHeader("[1]")}}, "INVALID_ID_TOKEN"},
        {"sendOobCode",
         {{"requestType", "PASSWORD_RESET"}, {"email", "nobody@example.com"}},
         "EMAIL_NOT_FOUND"},
    };
    // A null message marks a case expected to succeed with 200; every other case must give 400 and
    // exactly that message.
    for (const auto& c : cases) {
        auto r = identity(b, c.op, c.body);
        if (!c.message) {
            EXPECT_EQ(r.status, 200) << c.op << " " << r.body;
            continue;
        }
        EXPECT_EQ(r.status, 400) << c.op << " " << r.body;
        EXPECT_EQ(errorOf(r), c.message) << c.op;
    }
    // The refresh endpoint takes a form-encoded body, not JSON.
    auto badRefresh =
        httpPost(b.auth(), "/securetoken.googleapis.com/v1/token",
                 formEncode({{"grant_type", "refresh_token"}, {"refresh_token", "nope"}}),
                 "application/x-www-form-urlencoded");
    EXPECT_EQ(errorOf(badRefresh), "INVALID_REFRESH_TOKEN");
}

TEST_F(AuthApi, DisabledAccountIsRefused) {
    // A seed with one disabled account.
    auto dir = ::testing::TempDir() + "/disabled-seed.json";
    // The path names the seed file itself; fclose flushes it before the process reads it.
    FILE* f = std::fopen(dir.c_str(), "w");
    std::fputs(
        R"({"accounts":[{"uid":"u1","email":"off@example.com","password":"secret-1","disabled":true}]})",
        f);
    std::fclose(f);
    // This case starts its own process because the shared one runs over the demo seed.
    BackendProcess seeded({.seedFile = dir});
    auto r = identity(seeded, "signInWithPassword",
                      {{"email", "off@example.com"}, {"password", "secret-1"}});
    EXPECT_EQ(errorOf(r), "USER_DISABLED");
}

TEST_F(AuthApi, RepeatedWrongPasswordsLockTheAccountForAWhile) {
    auto& b = *backend;
    signUp(b, "locked@example.com");
    // Five wrong passwords in a row; the sixth attempt, made with the right password, is refused.
    for (int i = 0; i < 5; ++i) {
        identity(b, "signInWithPassword",
                 {{"email", "locked@example.com"}, {"password", "bad-pass"}});
    }
    auto r = identity(b, "signInWithPassword",
                      {{"email", "locked@example.com"}, {"password", "secret-1"}});
    // rfind(..., 0) == 0 checks that the message starts with this text, leaving room for text
    // after it.
    EXPECT_EQ(errorOf(r).rfind("TOO_MANY_ATTEMPTS_TRY_LATER", 0), 0u) << r.body;
    // Six minutes on the shared clock is past the lock, after which the right password signs in
    // again.
    b.advanceClock(6 * 60);
    signIn(b, "locked@example.com", "secret-1");
}

TEST_F(AuthApi, ExpiredIdTokenIsRefusedAndRefreshHelps) {
    // With a process of its own, advancing the clock by over an hour leaves the shared process's
    // clock alone.
    BackendProcess b;
    Player p = signUp(b, "late@example.com");
    // 3601 seconds is one second past the 3600-second lifetime checked in the first case.
    b.advanceClock(3601);
    auto r = identity(b, "lookup", {{"idToken", p.idToken}});
    EXPECT_EQ(errorOf(r), "TOKEN_EXPIRED");
    // The callable endpoint refuses the same expired token with HTTP 401.
    auto c = callable(b, "beginDiscordLink", {{"platform", "desktop"}}, p.idToken);
    EXPECT_EQ(c.status, 401);
    // refresh swaps in a new ID token with a fresh hour.
    refresh(b, p);
    EXPECT_EQ(identity(b, "lookup", {{"idToken", p.idToken}}).status, 200);
}

TEST_F(AuthApi, SentCodesAreReadableThroughTheHook) {
    auto& b = *backend;
    Player p = signUp(b, "mail@example.com");
    EXPECT_EQ(identity(b, "sendOobCode", {{"requestType", "VERIFY_EMAIL"}, {"idToken", p.idToken}})
                  .status,
              200);
    EXPECT_EQ(identity(b, "sendOobCode",
                       {{"requestType", "PASSWORD_RESET"}, {"email", "mail@example.com"}})
                  .status,
              200);
    std::set<std::string> types;
    // oobCodes() returns codes for every address on the shared process, so only this case's
    // address is looked at.
    json codes = b.oobCodes();
    for (const auto& c : codes["oobCodes"]) {
        if (c["email"] == "mail@example.com") {
            types.insert(c["requestType"]);
            EXPECT_FALSE(c["oobCode"].get<std::string>().empty());
        }
    }
    EXPECT_EQ(types, (std::set<std::string>{"VERIFY_EMAIL", "PASSWORD_RESET"}));
}

TEST_F(AuthApi, ClaimsSetLaterAppearOnlyAfterARefresh) {
    auto& b = *backend;
    Player p = signUp(b, "linker@example.com");
    std::string before = p.idToken;
    linkDiscord(b, p);  // ends with a refresh
    // The token taken before the link is left as it was and lacks the claim; only the token from
    // the refresh carries it.
    EXPECT_FALSE(claimsOf(before).contains("discordId"));
    auto claims = claimsOf(p.idToken);
    EXPECT_FALSE(claims.value("discordId", "").empty());
    EXPECT_EQ(claims.value("discordUsername", ""), "linker");
}

// A plain TEST rather than the fixture, because this case needs its own process started with the
// flag.
TEST(AuthApiProtection, EnumerationProtectionAnswersWithOneMessage) {
    BackendProcess b({.extraArgs = {"--enumeration-protection"}});
    signUp(b, "known@example.com");
    for (const char* email : {"known@example.com", "unknown@example.com"}) {
        auto r = identity(b, "signInWithPassword", {{"email", email}, {"password", "wrong-1"}});
        // A wrong password gives the same message for a known and an unknown address, so the reply
        // does not reveal which addresses exist.
        EXPECT_EQ(r.body_json()["error"]["message"], "INVALID_LOGIN_CREDENTIALS") << email;
        // A reset is answered alike for both; only the known address gets mail.
        auto reset =
            identity(b, "sendOobCode", {{"requestType", "PASSWORD_RESET"}, {"email", email}});
        EXPECT_EQ(reset.status, 200) << email << " " << reset.body;
        EXPECT_EQ(
            reset.body_json(),
            json({{"kind", "identitytoolkit#GetOobConfirmationCodeResponse"}, {"email", email}}));
    }
    // On this fresh process the kept codes come only from this loop, so a list holding just the
    // known address shows the unknown one got no mail.
    std::vector<std::string> mailed;
    json codes = b.oobCodes();
    for (const auto& c : codes["oobCodes"]) {
        mailed.push_back(c["email"]);
    }
    EXPECT_EQ(mailed, std::vector<std::string>{"known@example.com"});
}

}  // namespace
