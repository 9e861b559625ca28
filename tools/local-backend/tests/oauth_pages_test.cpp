/*
 * Drives the back end's Discord and Google authorisation pages over HTTP, together with its
 * callable functions and identity endpoints. Discord linking starts with a ticket from
 * beginDiscordLink, which is folded into the OAuth state. The authorize page's redirect then
 * carries a code, and discordCallback redeems it to set the player's claims. Google tests follow
 * authorize, a PKCE code exchange and signInWithIdp. Other tests cover refused tickets, codes,
 * scopes, redirects and challenges, non-UTF-8 form text, a consent prompt that can be denied, and
 * TLS on every service.
 */
#include <filesystem>

#include <gtest/gtest.h>
#include <httplib.h>

#include "backend_suite.h"
#include "test_certificate.h"

using namespace veltrakin::testing;

namespace {

class OAuthPages : public BackendSuite {
  protected:
    // Asks beginDiscordLink, as the given player, for a desktop link ticket. The ticket ties the
    // later callback to that player.
    std::string ticketFor(const Player& p) {
        return call(*backend, "beginDiscordLink", {{"platform", "desktop"}}, p)["ticket"];
    }
    // Builds a three-part dotted state whose last part is the ticket. The authorize redirect must
    // return this state unchanged.
    static std::string stateWith(const std::string& ticket) {
        return "ABCDEFGHIJKLMNOPQRSTUVWX.challenge." + ticket;
    }
    // The Discord page's redirect for this state (auto-approved).
    HttpReply authorize(const std::string& state) {
        return httpGet(backend->pages(),
                       "/api/oauth2/authorize?" +
                           formEncode({{"client_id", "42"},
                                       {"response_type", "code"},
                                       {"scope", "identify guilds.join"},
                                       {"redirect_uri", backend->callableUrl("discordCallback")},
                                       {"state", state}}));
    }
    // Calls discordCallback on the functions host directly, the way a browser following the
    // redirect would.
    HttpReply callback(const std::string& code, const std::string& state) {
        return httpGet(backend->functions(), "/" + backend->project() +
                                                 "/europe-west1/discordCallback?" +
                                                 formEncode({{"code", code}, {"state", state}}));
    }
};

TEST_F(OAuthPages, DiscordCallbackSetsTheClaimsOfThePlayerWhoAsked) {
    Player p = signUp(*backend, "linkme@example.com");
    std::string state = stateWith(ticketFor(p));
    auto page = authorize(state);
    // The page approves without a prompt and answers with a redirect carrying code and state.
    ASSERT_EQ(page.status, 302);
    auto q = queryOf(page.location);
    EXPECT_EQ(q["state"], state);
    EXPECT_EQ(callback(q["code"], state).status, 200);
    // The claims appear only in a token minted after the callback, hence the refresh.
    refresh(*backend, p);
    EXPECT_FALSE(claimsOf(p.idToken).value("discordId", "").empty());
}

TEST_F(OAuthPages, DiscordCallbackRefusesForeignReusedAndStaleTickets) {
    Player victim = signUp(*backend, "victim@example.com");
    Player attacker = signUp(*backend, "attacker@example.com");

    // Foreign: a code authorised for one state, replayed with another player's ticket.
    std::string attackerState = stateWith(ticketFor(attacker));
    std::string code = queryOf(authorize(attackerState).location)["code"];
    // The code was issued for one state but is redeemed with a different player's ticket, so it is
    // refused.
    EXPECT_EQ(callback(code, stateWith(ticketFor(victim))).status, 400);
    // A ticket this back end never issued.
    std::string forged = stateWith("made-up-ticket");
    EXPECT_EQ(callback(queryOf(authorize(forged).location)["code"], forged).status, 400);

    // Reused: the second use of a ticket is refused even with a fresh code.
    std::string state = stateWith(ticketFor(victim));
    EXPECT_EQ(callback(queryOf(authorize(state).location)["code"], state).status, 200);
    // A fresh code does not revive a ticket already spent.
    EXPECT_EQ(callback(queryOf(authorize(state).location)["code"], state).status, 400);
    // A code is single-use too.
    std::string again = stateWith(ticketFor(victim));
    std::string once = queryOf(authorize(again).location)["code"];
    EXPECT_EQ(callback(once, again).status, 200);
    // Reusing a code with an unused state is refused as well.
    EXPECT_EQ(callback(once, again).status, 400);

    // Stale: the ticket outlived its lifetime.
    std::string stale = stateWith(ticketFor(attacker));
    // Moving the back end's clock 11 minutes ahead puts the ticket past its lifetime before its
    // code is redeemed.
    backend->advanceClock(11 * 60);
    EXPECT_EQ(callback(queryOf(authorize(stale).location)["code"], stale).status, 400);
    refresh(*backend, attacker);
    // None of the refused callbacks linked an account to the second player.
    EXPECT_FALSE(claimsOf(attacker.idToken).contains("discordId"));
}

// The scope as browsers send it: a form query's space may come as "+" (the
// program's encoding) or "%20"; a literal plus sign is no separator.
TEST_F(OAuthPages, DiscordScopeSeparatorsAndTheCallbackOfARefusal) {
    struct Case {
        const char* scope;  // as it appears in the query
        bool approved;
    };
    // "+" and "%20" both separate scopes, and order does not matter. "%2B" is a literal plus,
    // making one unknown scope, and guilds.join alone lacks identify.
    const std::vector<Case> cases{{"identify+guilds.join", true},
                                  {"identify%20guilds.join", true},
                                  {"guilds.join+identify", true},
                                  {"identify%2Bguilds.join", false},
                                  {"guilds.join", false}};
    // The query is assembled by hand, so each scope reaches the page exactly as written rather
    // than re-encoded.
    const std::string redirect =
        formEncode({{"redirect_uri", backend->callableUrl("discordCallback")}});
    for (const auto& c : cases) {
        // The case's index, 0 to 4, keeps each sign-up address unique.
        Player p = signUp(*backend, "scope-" + std::to_string(&c - cases.data()) + "@example.com");
        std::string state = stateWith(ticketFor(p));
        auto page = httpGet(
            backend->pages(),
            "/api/oauth2/authorize?client_id=42&response_type=code&scope=" + std::string(c.scope) +
                "&" + redirect + "&" + formEncode({{"state", state}}));
        ASSERT_EQ(page.status, 302) << c.scope;
        auto q = queryOf(page.location);
        EXPECT_EQ(q["state"], state) << c.scope;
        // An approval carries no error parameter; a refusal carries one next to the echoed state.
        EXPECT_EQ(q.count("error") == 0, c.approved) << c.scope << ": " << page.location;
        // Only the redirect's path and query are sent, to the functions host.
        auto back = httpGet(backend->functions(), pathOf(page.location));
        // A refusal still lands on a page for the player, but sets nothing.
        EXPECT_EQ(back.status, 200) << c.scope;
        EXPECT_EQ(back.body.find("Discord linked") != std::string::npos, c.approved) << back.body;
        refresh(*backend, p);
        // The claim is set only for approved scopes.
        EXPECT_EQ(claimsOf(p.idToken).contains("discordId"), c.approved) << c.scope;
    }
}

TEST_F(OAuthPages, DiscordPageRefusesAForeignRedirect) {
    auto r = httpGet(backend->pages(), "/api/oauth2/authorize?" +
                                           formEncode({{"client_id", "42"},
                                                       {"response_type", "code"},
                                                       {"scope", "identify"},
                                                       {"redirect_uri", "http://evil.example/cb"},
                                                       {"state", "x.y.z"}}));
    // A redirect URI that is not the callback's is refused outright. No Location is sent, so the
    // browser is never sent there.
    EXPECT_EQ(r.status, 400);
    EXPECT_TRUE(r.location.empty());
}

// Names and addresses typed into the pages end up in tokens and replies, so
// bytes that are not UTF-8 are refused at the form, and the player whose link
// or sign-in it was keeps an account that answers as before.
TEST_F(OAuthPages, PageTextThatIsNotUtf8IsRefusedAndLeavesTheAccountWhole) {
    Player p = signUp(*backend, "bytes@example.com");
    // Carries decision=approve, so only the appended user name can make the POST fail.
    const std::string discordForm =
        formEncode({{"client_id", "42"},
                    {"response_type", "code"},
                    {"scope", "identify guilds.join"},
                    {"redirect_uri", backend->callableUrl("discordCallback")},
                    {"state", stateWith(ticketFor(p))},
                    {"decision", "approve"}});
    // A complete Google request. Each case appends one field whose bytes the test expects to fail
    // UTF-8 validation.
    const std::string googleQuery = formEncode(
        {{"client_id", "480302117745-o17k8tpfjbpquqmyc8c0sya341prir91.apps.googleusercontent.com"},
         {"redirect_uri", "http://127.0.0.1:40020"},
         {"response_type", "code"},
         {"scope", "openid email"},
         {"code_challenge", challengeOf(std::string(64, 'u'))},
         {"code_challenge_method", "S256"},
         {"state", "s"}});
    struct Case {
        const char* what;
        bool post;
        std::string target;  // path, and the query of a GET
        std::string form;
    } cases[] = {
        {"Discord user name", true, "/api/oauth2/authorize", discordForm + "&username=%FF%FEpilot"},
        {"Discord user name cut inside a character", true, "/api/oauth2/authorize",
         discordForm + "&username=pilot%C3"},
        {"Google account typed in", true, "/o/oauth2/v2/auth",
         googleQuery + "&decision=approve&email=%FF%40example.com"},
        {"Google login hint", false, "/o/oauth2/v2/auth?" + googleQuery + "&login_hint=%ED%A0%80",
         ""},
    };
    for (const auto& c : cases) {
        auto r = c.post ? httpPost(backend->pages(), c.target, c.form,
                                   "application/x-www-form-urlencoded")
                        : httpGet(backend->pages(), c.target);
        EXPECT_EQ(r.status, 400) << c.what << ": " << r.location;
        // Only a Discord POST that wrongly redirected could link the account. Following it lets
        // the final claim check catch that.
        if (r.status == 302 && c.post && c.target == "/api/oauth2/authorize") {
            // Where the name went through, the link lands on the account.
            httpGet(backend->functions(), pathOf(r.location));
        }
    }

    // The token endpoint names a grant type it does not know in its usual answer.
    auto token = httpPost(backend->pages(), "/token", "grant_type=%FF&code=c",
                          "application/x-www-form-urlencoded");
    EXPECT_EQ(token.status, 400) << token.body;
    // A grant type that is not UTF-8 still gets the standard error body, not a bare failure.
    EXPECT_EQ(token.body_json().value("error", ""), "unsupported_grant_type") << token.body;

    // Signing in, refreshing and looking up all still work, and no discordUsername claim came from
    // the refused forms.
    Player again = signIn(*backend, p.email, "secret-1");
    ASSERT_FALSE(again.idToken.empty());
    refresh(*backend, again);
    auto looked = identity(*backend, "lookup", {{"idToken", again.idToken}});
    EXPECT_EQ(looked.status, 200) << looked.body;
    EXPECT_FALSE(claimsOf(again.idToken).contains("discordUsername"));
}

TEST_F(OAuthPages, GoogleCodeExchangesForTokensThatSignIn) {
    std::string verifier(64, 'k');
    // The verifier's challenge goes to the authorize page. The same verifier must accompany the
    // exchange.
    auto page = googleAuthorize(*backend, "http://127.0.0.1:40001", challengeOf(verifier),
                                "gpilot@example.com");
    ASSERT_EQ(page.status, 302) << page.body;
    auto q = queryOf(page.location);
    EXPECT_EQ(q["state"], "st4te");
    // The exchange repeats the redirect used at authorize, along with the plain verifier.
    auto tokens = exchange(*backend, q["code"], "http://127.0.0.1:40001", verifier);
    ASSERT_EQ(tokens.status, 200) << tokens.body;
    std::string idToken = tokens.body_json()["id_token"];
    EXPECT_FALSE(tokens.body_json()["access_token"].get<std::string>().empty());

    // The id token from the exchange signs in through signInWithIdp with providerId google.com.
    auto r = identity(*backend, "signInWithIdp",
                      {{"postBody", "id_token=" + idToken + "&providerId=google.com"},
                       {"requestUri", "http://localhost"},
                       {"returnSecureToken", true}});
    ASSERT_EQ(r.status, 200) << r.body;
    auto claims = claimsOf(r.body_json()["idToken"]);
    EXPECT_EQ(claims["firebase"]["sign_in_provider"], "google.com");
    EXPECT_EQ(claims["email"], "gpilot@example.com");
}

TEST_F(OAuthPages, GoogleMeetingAnUnverifiedAccountRemovesItsPassword) {
    auto& b = *backend;
    // Someone registered the address first, without ever proving it.
    Player squatter = signUp(b, "owner@example.com", "squatter-1");
    json google = googleSignIn(b, "owner@example.com");
    // Google sign-in with the same address lands on the existing account rather than creating a
    // new one.
    EXPECT_EQ(google["localId"], squatter.uid);

    auto again = identity(b, "signInWithPassword",
                          {{"email", "owner@example.com"}, {"password", "squatter-1"}});
    // The unproven password no longer signs in, and its old refresh token no longer renews.
    EXPECT_EQ(again.status, 400) << again.body;
    auto renewed = httpPost(
        b.auth(), "/securetoken.googleapis.com/v1/token",
        formEncode({{"grant_type", "refresh_token"}, {"refresh_token", squatter.refreshToken}}),
        "application/x-www-form-urlencoded");
    EXPECT_EQ(renewed.status, 400) << renewed.body;

    auto user = identity(b, "lookup", {{"idToken", google["idToken"]}}).body_json()["users"][0];
    EXPECT_EQ(user["emailVerified"], true);
    // The account is now verified, and Google is its only provider.
    ASSERT_EQ(user["providerUserInfo"].size(), 1u) << user.dump();
    EXPECT_EQ(user["providerUserInfo"][0]["providerId"], "google.com");
    // The Google session itself keeps working.
    std::string refreshToken = google["refreshToken"];
    EXPECT_EQ(
        httpPost(b.auth(), "/securetoken.googleapis.com/v1/token",
                 formEncode({{"grant_type", "refresh_token"}, {"refresh_token", refreshToken}}),
                 "application/x-www-form-urlencoded")
            .status,
        200);
}

TEST_F(OAuthPages, GoogleRedirectAndChallengeChecks) {
    // Cases sweep the port range 1 to 65535, paths, query, fragment, host suffix and scheme. They
    // also sweep challenge lengths 43 to 128 and a character outside the allowed set.
    std::string good = challengeOf(std::string(64, 'c'));
    struct Case {
        std::string redirect;
        std::string challenge;
        bool accepted;
    } cases[] = {
        {"http://127.0.0.1:40001", good, true},
        {"http://127.0.0.1:40001/callback/x", good, true},
        {"http://127.0.0.1:40001/" + std::string(6000, 'p'), good, true},
        {"http://127.0.0.1:65535", good, true},
        {"http://127.0.0.1:0", good, false},
        {"http://127.0.0.1:65536", good, false},
        {"http://127.0.0.1:123456", good, false},
        {"http://127.0.0.1:", good, false},
        {"http://127.0.0.1:4000a", good, false},
        {"http://127.0.0.1:40001?x=1", good, false},
        {"http://127.0.0.1:40001/#frag", good, false},
        {"http://127.0.0.1.example:40001", good, false},
        {"https://127.0.0.1:40001", good, false},
        {"http://127.0.0.1:40001", std::string(43, 'a'), true},
        {"http://127.0.0.1:40001", std::string(128, '~'), true},
        {"http://127.0.0.1:40001", std::string(42, 'a'), false},
        {"http://127.0.0.1:40001", std::string(129, 'a'), false},
        {"http://127.0.0.1:40001", std::string(50, 'a') + "+", false},
    };
    for (const auto& c : cases) {
        auto r = googleAuthorize(*backend, c.redirect, c.challenge);
        // Both strings are cut short, so the 6000-character path does not flood the failure
        // message.
        std::string what = c.redirect.substr(0, 60) + " / " + c.challenge.substr(0, 20);
        // With a valid redirect, a bad challenge is reported through the redirect. A bad redirect
        // gets a plain 400 instead.
        if (!c.accepted && r.status == 302) {
            // A bad challenge goes back to the (valid) redirect as an error.
            EXPECT_EQ(queryOf(r.location)["error"], "invalid_request") << what;
            continue;
        }
        EXPECT_EQ(r.status, c.accepted ? 302 : 400) << what;
        if (c.accepted) {
            EXPECT_FALSE(queryOf(r.location)["code"].empty()) << what;
        }
    }
}

TEST_F(OAuthPages, GoogleTokenEndpointRefusesWrongVerifierRedirectOrClient) {
    std::string verifier(64, 'w');
    // Each call gets a fresh code, issued for the given redirect and this verifier's challenge.
    auto codeFor = [&](const std::string& redirect) {
        return queryOf(googleAuthorize(*backend, redirect, challengeOf(verifier)).location)["code"];
    };
    struct Case {
        const char* what;
        std::string redirectAsked, redirectGiven, verifier, secret;
        int status;
        const char* error;
    } cases[] = {
        {"wrong verifier", "http://127.0.0.1:40002", "http://127.0.0.1:40002", std::string(64, 'x'),
         "GOCSPX-PlaceholderVeltrakinSecret00", 400, "invalid_grant"},
        {"missing verifier", "http://127.0.0.1:40002", "http://127.0.0.1:40002", "",
         "GOCSPX-PlaceholderVeltrakinSecret00", 400, "invalid_grant"},
        {"other redirect", "http://127.0.0.1:40002", "http://127.0.0.1:40003", verifier,
         "GOCSPX-PlaceholderVeltrakinSecret00", 400, "redirect_uri_mismatch"},
        {"wrong secret", "http://127.0.0.1:40002", "http://127.0.0.1:40002", verifier,
         "GOCSPX-wrong", 401, "invalid_client"},
    };
    for (const auto& c : cases) {
        // A fresh code per case, so each failure comes from the one field the case changes.
        auto r =
            exchange(*backend, codeFor(c.redirectAsked), c.redirectGiven, c.verifier, c.secret);
        EXPECT_EQ(r.status, c.status) << c.what << " " << r.body;
        EXPECT_EQ(r.body_json().value("error", ""), c.error) << c.what;
    }
    // A code is good for one exchange only.
    std::string code = codeFor("http://127.0.0.1:40004");
    EXPECT_EQ(exchange(*backend, code, "http://127.0.0.1:40004", verifier).status, 200);
    // The second exchange of an already-redeemed code fails with invalid_grant.
    EXPECT_EQ(exchange(*backend, code, "http://127.0.0.1:40004", verifier).body_json()["error"],
              "invalid_grant");
    // Only loopback redirects, only S256.
    EXPECT_EQ(googleAuthorize(*backend, "http://example.com:40004", challengeOf(verifier)).status,
              400);
    EXPECT_EQ(
        queryOf(googleAuthorize(*backend, "http://127.0.0.1:40005", "short").location)["error"],
        "invalid_request");
}

TEST(OAuthPagesPrompt, DenyAnswersAsTheHostedPages) {
    // With --prompt-consent the Google page answers with a form showing Approve and Deny, instead
    // of redirecting at once.
    BackendProcess b({.extraArgs = {"--prompt-consent"}});
    auto page = googleAuthorize(b, "http://127.0.0.1:40010", challengeOf(std::string(64, 'p')));
    EXPECT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("Approve"), std::string::npos);
    EXPECT_NE(page.body.find("Deny"), std::string::npos);
    auto denied = httpPost(
        b.pages(), "/o/oauth2/v2/auth",
        formEncode({{"client_id",
                     "480302117745-o17k8tpfjbpquqmyc8c0sya341prir91.apps.googleusercontent.com"},
                    {"redirect_uri", "http://127.0.0.1:40010"},
                    {"response_type", "code"},
                    {"scope", "openid"},
                    {"code_challenge", challengeOf(std::string(64, 'p'))},
                    {"code_challenge_method", "S256"},
                    {"state", "s"},
                    {"decision", "deny"}}),
        "application/x-www-form-urlencoded");
    // Deny redirects to the client with access_denied, and the state is kept.
    ASSERT_EQ(denied.status, 302);
    EXPECT_EQ(queryOf(denied.location)["error"], "access_denied");
    EXPECT_EQ(queryOf(denied.location)["state"], "s");
}

TEST(OAuthPagesTls, EveryServiceAnswersOverTlsWithTheGivenCertificate) {
    // The certificate and key are written under the test's temporary directory, so each run makes
    // its own.
    auto dir = std::filesystem::path(::testing::TempDir()) / "backend-tls";
    std::filesystem::create_directories(dir);
    auto cert = makeTestCertificate(dir.string());
    BackendProcess b({.tlsCert = cert.certFile, .tlsKey = cert.keyFile});

    // The port is the text after the last colon of the auth address. The client trusts only the
    // test certificate and checks the server against it.
    httplib::SSLClient client("127.0.0.1", std::stoi(b.auth().substr(b.auth().rfind(':') + 1)));
    client.set_ca_cert_path(cert.certFile.c_str());
    client.enable_server_certificate_verification(true);
    auto r =
        client.Post("/identitytoolkit.googleapis.com/v1/accounts:signUp",
                    R"({"email":"tls@example.com","password":"secret-1"})", "application/json");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);

    grpc::SslCredentialsOptions ssl;
    ssl.pem_root_certs = cert.certPem;
    grpc::ChannelArguments args;
    // The name override makes gRPC check the certificate against localhost rather than the address
    // dialled.
    args.SetSslTargetNameOverride("localhost");
    auto stub = fs::Firestore::NewStub(
        grpc::CreateCustomChannel(b.firestore(), grpc::SslCredentials(ssl), args));
    grpc::ClientContext context;
    authorize(context, "owner");
    fs::GetDocumentRequest request;
    request.set_name(documentName(b, "listings/none"));
    fs::Document doc;
    // NOT_FOUND shows that the call got through the TLS channel and was served. A handshake
    // failure would give a different status.
    EXPECT_EQ(stub->GetDocument(&context, request, &doc).error_code(), grpc::StatusCode::NOT_FOUND);
}

}  // namespace
