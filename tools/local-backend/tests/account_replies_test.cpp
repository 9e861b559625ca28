// What an account holds is written into every token, reply and save of it.
// A stored text whose bytes are not UTF-8 must not make any of them fail:
// not the account's own sign-ins, and not the saves of everyone else.

#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>
#include <httplib.h>

#include "backend.h"
#include "routes.h"

using namespace veltrakin::backend;
using nlohmann::json;

namespace {

// Runs the auth routes in process, with no server in between, against an AccountStore that saves
// to a file in a temp directory named after the process id.
class AccountReplies : public ::testing::Test {
  protected:
    // The directory must exist before the store is built, since the store saves to `file` inside
    // it.
    void SetUp() override {
        std::filesystem::create_directories(dir);
        backend.options.project = "demo-replies";
        // The project is set first because the store is built with it.
        backend.accounts = std::make_unique<AccountStore>(backend.clock, backend.options.project,
                                                          SigningKey::generate(), file);
        addAuthRoutes(routes, backend);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Calls the route's handler directly on a hand-built request; a path with no route fails the
    // case and returns an empty response.
    httplib::Response post(const std::string& path, const std::string& body,
                           const std::string& contentType = "application/json") {
        httplib::Request req;
        req.method = "POST";
        req.path = path;
        req.body = body;
        req.set_header("Content-Type", contentType);
        httplib::Response res;
        auto route = routes.find("POST", path);
        EXPECT_TRUE(route) << path;
        if (route) {
            (*route->handler)(req, res, route->name);
        }
        return res;
    }
    // With allow_exceptions false, a body that is not JSON parses to a discarded value instead of
    // throwing.
    json identity(const std::string& op, const json& body) {
        auto res = post("/identitytoolkit.googleapis.com/v1/accounts:" + op, body.dump());
        EXPECT_EQ(res.status, 200) << op << ": " << res.body;
        return json::parse(res.body, nullptr, false);
    }
    // Decodes the payload segment between a JWT's first and second dots; a payload that does not
    // decode becomes an empty text, which parses to a discarded value.
    static json claimsOf(const std::string& jwt) {
        auto first = jwt.find('.');
        auto payload = base64UrlDecode(jwt.substr(first + 1, jwt.find('.', first + 1) - first - 1));
        return json::parse(payload.value_or(""), nullptr, false);
    }

    std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) /
                                ("account-replies-" + std::to_string(::getpid()));
    std::filesystem::path file = dir / "accounts.json";
    Backend backend;
    RouteTable routes;
};

TEST_F(AccountReplies, AStoredTextThatIsNotUtf8BreaksNoReplyAndNoSave) {
    Account odd;
    odd.uid = "odd";
    odd.email = "odd@example.com";
    // A lone \xC3 is a cut-off UTF-8 sequence, and the bytes \xFF and \xFE never occur in UTF-8.
    odd.displayName = "pilot\xC3";
    odd.customClaims = {{"discordId", "1234"}, {"discordUsername", "\xFF\xFEpilot"}};
    backend.accounts->addSeedAccount(odd, "secret-1");

    auto signedIn =
        identity("signInWithPassword", {{"email", "odd@example.com"}, {"password", "secret-1"}});
    auto claims = claimsOf(signedIn.value("idToken", ""));
    // Each bad byte comes back as U+FFFD, encoded EF BF BD, so the two leading bytes give two
    // replacement characters.
    EXPECT_EQ(claims.value("discordUsername", ""), "\xEF\xBF\xBD\xEF\xBF\xBDpilot");
    EXPECT_EQ(claims.value("name", ""), "pilot\xEF\xBF\xBD");

    auto refreshed =
        post("/securetoken.googleapis.com/v1/token",
             "grant_type=refresh_token&refresh_token=" + signedIn.value("refreshToken", ""),
             "application/x-www-form-urlencoded");
    EXPECT_EQ(refreshed.status, 200) << refreshed.body;

    auto looked = identity("lookup", {{"idToken", signedIn.value("idToken", "")}});
    EXPECT_EQ(looked["users"][0].value("displayName", ""), "pilot\xEF\xBF\xBD");

    // Everyone else's accounts are still saved, and read back after a restart.
    identity("signUp", {{"email", "next@example.com"}, {"password", "secret-2"}});
    // A second store over the same file with a fresh key: only the saved accounts are checked, not
    // tokens.
    AccountStore reloaded(backend.clock, backend.options.project, SigningKey::generate(), file);
    EXPECT_TRUE(reloaded.findByEmail("next@example.com"));
    EXPECT_TRUE(reloaded.find("odd"));
}

}  // namespace
