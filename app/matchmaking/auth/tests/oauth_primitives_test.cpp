// The pieces of the OAuth flows: form encoding, PKCE, the error-code filter
// and the reading of a token answer.
#include <gtest/gtest.h>

#include <deque>
#include <set>

#include "app/matchmaking/auth/auth_failures.h"
#include "app/matchmaking/auth/form_encoding.h"
#include "app/matchmaking/auth/google_desktop_oauth.h"
#include "app/matchmaking/auth/google_token_exchange.h"
#include "app/matchmaking/auth/oauth_random.h"

namespace veltrakin::matchmaking {
namespace {

// Spaces become '+' and the unreserved characters pass through unchanged. A multi-byte character
// is percent-encoded byte by byte. formEncode joins the pairs with '&' in the order given and
// keeps an empty value as "key=".
TEST(FormEncodingTest, EncodesAsOAuthForms) {
    EXPECT_EQ(formEncodeComponent("openid email profile"), "openid+email+profile");
    EXPECT_EQ(formEncodeComponent("AZaz09-._~"), "AZaz09-._~");
    // Everything else is percent-encoded, including what URL queries leave.
    EXPECT_EQ(formEncodeComponent("a*b'c(d)!e/f:g?h&i=j+k"),
              "a%2Ab%27c%28d%29%21e%2Ff%3Ag%3Fh%26i%3Dj%2Bk");
    EXPECT_EQ(formEncodeComponent("é"), "%C3%A9");
    EXPECT_EQ(formEncode({{"redirect_uri", "http://127.0.0.1:5000"}, {"x", ""}}),
              "redirect_uri=http%3A%2F%2F127.0.0.1%3A5000&x=");
}

// formDecode turns '+' into a space and each %XX into a byte. A name without '=' gets an empty
// value and an empty name is kept. The empty segment between "&&" is skipped, so six segments give
// the five expected fields.
TEST(FormEncodingTest, DecodesQueries) {
    auto fields = formDecode("state=a%2Bb+c&code=4%2F0A&flag&=v&&empty=");
    ASSERT_TRUE(fields);
    EXPECT_EQ(
        *fields,
        (FormFields{{"state", "a+b c"}, {"code", "4/0A"}, {"flag", ""}, {"", "v"}, {"empty", ""}}));
    EXPECT_EQ(formValue(*fields, "code"), "4/0A");
    EXPECT_EQ(formValue(*fields, "missing"), std::nullopt);
    EXPECT_EQ(formDecode(""), FormFields{});
    // Bad hex digits, a cut-off escape, or decoded bytes that do not form valid UTF-8 make the
    // whole decode give nullopt, not a partial list.
    for (const char* bad : {"state=%zz", "state=%4", "state=%", "a%C3=1", "state=%FF%FE",
                            "s=%ED%A0%80", "s=%C0%AF"}) {
        EXPECT_EQ(formDecode(bad), std::nullopt) << bad;
    }
    // Encoding and then decoding gives back the original text, including a non-ASCII character, a
    // space and '*', which is percent-encoded.
    auto round = formDecode(formEncode({{"k", "é ~*"}}));
    ASSERT_TRUE(round);
    EXPECT_EQ(formValue(*round, "k"), "é ~*");
}

// The challenge is the SHA-256 digest of the verifier in base64url with no '=' padding, checked
// against a known verifier and challenge pair.
TEST(PkceTest, ChallengeIsS256InBase64UrlWithoutPadding) {
    // The example pair of the PKCE standard.
    EXPECT_EQ(codeChallengeFor("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
              "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
    // Two input bytes make three output characters and one byte makes two, with padding dropped.
    // The first case shows '-' and '_' in the output alphabet.
    EXPECT_EQ(base64UrlNoPadding("\xfb\xff"), "-_8");
    EXPECT_EQ(base64UrlNoPadding("f"), "Zg");
}

// The test draws fifty verifiers of 64 characters each, 3200 characters in all. Seeing more than
// 60 distinct characters shows the draw spreads over nearly the whole alphabet.
TEST(PkceTest, VerifierIsSixtyFourCharactersOfTheAlphabet) {
    std::set<char> seen;
    for (int i = 0; i < 50; ++i) {
        auto verifier = generateCodeVerifier();
        ASSERT_EQ(verifier.size(), 64u);
        for (char c : verifier) {
            ASSERT_NE(kVerifierAlphabet.find(c), std::string_view::npos) << c;
            seen.insert(c);
        }
    }
    EXPECT_GT(seen.size(), 60u);
}

// The mapping wraps every 66 values, and 198 is 3 × 66. Dropping bytes 198 to 255 leaves three
// full cycles, so each character is equally likely.
TEST(PkceTest, BytesFrom198AreDropped) {
    // 0 -> 'A', 65 -> '~', 66 -> 'A' again, 197 -> '~'; 198 and up never count.
    std::deque<std::uint8_t> script = {198, 255, 0, 65, 200, 66, 197};
    // The fake random source hands out the script bytes in order and then 1 for every further
    // byte. The verifier's tail is therefore fixed, whatever batch sizes generateCodeVerifier asks
    // for.
    auto random = [&](std::uint8_t* out, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            if (script.empty()) {
                out[i] = 1;  // 'B'
            } else {
                out[i] = script.front();
                script.pop_front();
            }
        }
    };
    auto verifier = generateCodeVerifier(random);
    // Trace: 198 and 255 are dropped, 0 gives 'A', 65 gives '~', 200 is dropped, 66 gives 'A', 197
    // gives '~', and then the filler value 1 gives 'B'.
    EXPECT_EQ(verifier.substr(0, 5), "A~A~B");
    EXPECT_EQ(verifier.size(), 64u);
}

// 32 bytes in unpadded base64url give ceil(32 × 4 / 3) = 43 characters. Two draws that differ show
// the text is not fixed.
TEST(PkceTest, StateIsFortyThreeUrlSafeCharacters) {
    auto state = randomUrlSafeText(32);
    EXPECT_EQ(state.size(), 43u);
    EXPECT_EQ(
        state.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
        std::string::npos);
    EXPECT_NE(state, randomUrlSafeText(32));
}

// Texts of different lengths compare unequal, and two empty texts compare equal.
TEST(PkceTest, ConstantTimeEquality) {
    EXPECT_TRUE(constantTimeEquals("abc", "abc"));
    EXPECT_FALSE(constantTimeEquals("abc", "abd"));
    EXPECT_FALSE(constantTimeEquals("abc", "abcd"));
    EXPECT_TRUE(constantTimeEquals("", ""));
}

// A code passes only with 1 to 64 characters, each a letter, digit, '.', '-' or '_'. An empty
// text, 65 characters, a space, a newline or a non-ASCII byte is rejected.
TEST(OAuthErrorCodeTest, OnlyShortPlainCodesPass) {
    EXPECT_EQ(safeOAuthErrorCode("invalid_grant"), "invalid_grant");
    EXPECT_EQ(safeOAuthErrorCode("a.b-c_D9"), "a.b-c_D9");
    EXPECT_EQ(safeOAuthErrorCode(std::string(64, 'x')), std::string(64, 'x'));
    EXPECT_EQ(safeOAuthErrorCode(std::string(65, 'x')), std::nullopt);
    EXPECT_EQ(safeOAuthErrorCode(""), std::nullopt);
    EXPECT_EQ(safeOAuthErrorCode("bad value"), std::nullopt);
    EXPECT_EQ(safeOAuthErrorCode("x\ny"), std::nullopt);
    EXPECT_EQ(safeOAuthErrorCode("é"), std::nullopt);
}

// For a non-200 status, the error code is appended only when "error" is a string that passes the
// code filter: "bad client" has a space, and an object is dropped. A 200 reply fails with
// no_id_token when it lacks a non-empty string id_token, is not JSON, or is nested too deep. The
// 300-level case is well-formed JSON but still fails for depth.
TEST(GoogleTokenReplyTest, ReadsTheAnswer) {
    struct {
        int status;
        std::string body;
        std::string code;  // empty: success
    } const cases[] = {
        {400, R"({"error": "invalid_grant"})", "google_desktop_exchange_failed: 400 invalid_grant"},
        {401, R"({"error": "bad client"})", "google_desktop_exchange_failed: 401"},
        {500, "<html>", "google_desktop_exchange_failed: 500"},
        {403, R"({"error": {"code": 1}})", "google_desktop_exchange_failed: 403"},
        {200, R"({"access_token": "a"})", "google_desktop_exchange_failed: no_id_token"},
        {200, R"({"id_token": ""})", "google_desktop_exchange_failed: no_id_token"},
        {200, R"({"id_token": 5})", "google_desktop_exchange_failed: no_id_token"},
        {200, "not json", "google_desktop_exchange_failed: no_id_token"},
        {200, R"({"id_token": "i", "x": )" + std::string(100'000, '['),
         "google_desktop_exchange_failed: no_id_token"},
        {200, R"({"id_token": "i", "x": )" + std::string(300, '[') + std::string(300, ']') + "}",
         "google_desktop_exchange_failed: no_id_token"},
    };
    // Every case must throw. Reaching ADD_FAILURE means the reply was accepted.
    for (const auto& c : cases) {
        try {
            googleTokensFromReply(c.status, c.body);
            ADD_FAILURE() << c.body;
        } catch (const AuthFailedException& e) {
            EXPECT_EQ(e.code(), c.code) << c.body;
        }
    }
    auto both = googleTokensFromReply(200, R"({"id_token": "i", "access_token": "a"})");
    EXPECT_EQ(both.idToken, "i");
    EXPECT_EQ(both.accessToken, "a");
    // An empty access_token reads as absent, while the id token is still kept.
    auto idOnly = googleTokensFromReply(200, R"({"id_token": "i", "access_token": ""})");
    EXPECT_EQ(idOnly.accessToken, std::nullopt);
}

// toForm sets a fixed field order. toString prints neither the code, the verifier, the secret nor
// either token.
TEST(GoogleTokenRequestTest, FormOrderAndRedactedTexts) {
    GoogleTokenRequest r{"the-code", "the-verifier", "http://127.0.0.1:1", "cid", "GOCSPX-s"};
    EXPECT_EQ(formEncode(r.toForm()),
              "code=the-code&client_id=cid&client_secret=GOCSPX-s&redirect_uri=http%3A%2F%2F127.0."
              "0.1%3A1&grant_type=authorization_code&code_verifier=the-verifier");
    EXPECT_EQ(r.toString(), "GoogleTokenRequest(<redacted>)");
    EXPECT_EQ((GoogleDesktopTokens{"id", "acc"}).toString(), "GoogleDesktopTokens(<redacted>)");
}

// The state goes in as given, with '~' unescaped because it is unreserved. The scope's spaces
// become '+', and prompt=select_account comes last.
TEST(GoogleAuthorizeUrlTest, ParametersInOrderAsAFormQuery) {
    EXPECT_EQ(
        googleDesktopAuthorizeUrl("https://accounts.google.com/o/oauth2/v2/auth",
                                  "cid.apps.googleusercontent.com", "CHAL-_",
                                  "http://127.0.0.1:4321", "st~ate"),
        "https://accounts.google.com/o/oauth2/v2/auth?client_id=cid.apps.googleusercontent.com"
        "&redirect_uri=http%3A%2F%2F127.0.0.1%3A4321&response_type=code"
        "&scope=openid+email+profile&code_challenge=CHAL-_&code_challenge_method=S256"
        "&state=st~ate&prompt=select_account");
}

// With no host, the public endpoints are used. With a host, both endpoints use plain http to that
// host: the same authorize path, and "/token" for the token endpoint.
TEST(GoogleEndpointsTest, HostedOrPagesHost) {
    auto hosted = googleEndpointsFor(std::nullopt);
    EXPECT_EQ(hosted.authorize, "https://accounts.google.com/o/oauth2/v2/auth");
    EXPECT_EQ(hosted.token, "https://oauth2.googleapis.com/token");
    auto local = googleEndpointsFor("127.0.0.1:9099");
    EXPECT_EQ(local.authorize, "http://127.0.0.1:9099/o/oauth2/v2/auth");
    EXPECT_EQ(local.token, "http://127.0.0.1:9099/token");
}

}  // namespace
}  // namespace veltrakin::matchmaking
