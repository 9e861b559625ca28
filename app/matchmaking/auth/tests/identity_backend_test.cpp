// The identity service against the local back end, reached as the program
// reaches it: the application's Firebase clients over a messenger answered
// by the host's Firebase plug-ins, the callables over the HTTPS client. The
// browser is the test itself, fetching the authorisation page the opener
// was asked to open; timers run on virtual time.
// g++ 12 reports a false maybe-uninitialized inside std::variant of the
// optional identity's stream events.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/diagnostics/diag_log.h"
#include "app/firebase/firebase_auth.h"
#include "app/matchmaking/auth/auth_failures.h"
#include "app/matchmaking/auth/discord_auth_service.h"
#include "app/matchmaking/auth/form_encoding.h"
#include "app_backend.h"
#include "backend_clients.h"
#include "unique_email.h"

namespace veltrakin::matchmaking {
namespace {

namespace bt = veltrakin::testing;
using namespace std::chrono_literals;

// Handed to the service as its Discord client id, so it becomes the client_id value in the
// authorisation address that the opener receives.
constexpr const char* kDiscordClientId = "1298375640123456789";

// The opener of the tests: remembers the address and answers as told.
class RecordingOpener : public UrlOpener {
  public:
    // Each address is recorded before the answer is given, so tests can check that an address was
    // opened and how many times. The answer is read at call time, so setting it before
    // signInWithDiscord decides how the link starts.
    engine::Future<bool> open(const std::string& url) override {
        urls.push_back(url);
        return engine::makeReadyFuture(answer);
    }
    std::vector<std::string> urls;
    bool answer = true;
};

// The program's diagnostic log, written from the first test on.
const std::string& logFile() {
    // The static initialiser runs once per process, so DiagLog::enable is called a single time,
    // before the first service is created. The process id in the path keeps runs that happen at
    // the same time apart.
    static const std::string file = [] {
        std::string path = "/tmp/veltrakin-identity-" + std::to_string(::getpid()) + "/diag.log";
        app::DiagLog::enable(path);
        return path;
    }();
    return file;
}

using veltrakin::testing::uniqueEmail;

// Turns a failure into one comparable text, so a single EXPECT_EQ covers each kind: the code of an
// AuthFailedException, "cancelled" for AuthCancelledException, or "other: " plus the message for
// any other std::exception.
std::string codeOf(std::exception_ptr e) {
    try {
        std::rethrow_exception(e);
    } catch (const AuthFailedException& x) {
        return x.code();
    } catch (const AuthCancelledException&) {
        return "cancelled";
    } catch (const std::exception& x) {
        return std::string("other: ") + x.what();
    }
}

class IdentityBackendTest : public ::testing::Test {
  protected:
    // Every test shares the one back end from AppBackend::get(). logFile() runs first so the log
    // is enabled before any service exists. The redirect address is the back end's discordCallback
    // callable and the authorise endpoint is on its pages server, so the browser steps in
    // approveInBrowser reach the local back end.
    IdentityBackendTest() : b(bt::AppBackend::get()) {
        logFile();
        DiscordAuthService::Settings settings;
        settings.discordClientId = kDiscordClientId;
        settings.discordRedirectUri = b.process().callableUrl("discordCallback");
        settings.discordAuthorizeEndpoint = b.process().pagesUrl() + "/api/oauth2/authorize";
        service = DiscordAuthService::create(settings, opener, linked);
        // Every user the service pushes into linked is collected in published, which the link
        // tests read to see whether a linked user was announced.
        linkedSubscription =
            linked.stream().listen([this](const AuthUserPtr& user) { published.push_back(user); });
    }
    // Cancelling the subscription first means a sign-out here cannot add to published. A user who
    // is still signed in is signed out, because the next test uses the same back end and expects
    // to start signed out.
    ~IdentityBackendTest() override {
        linkedSubscription.cancel().ignore();
        if (app::firebase::FirebaseAuth::instance().currentUser()) {
            b.failureOf(service->signOut());
        }
    }
    // Returns null when the future succeeds, otherwise its exception, after waiting for it through
    // the back end.
    std::exception_ptr settle(const engine::Future<void>& f) { return b.failureOf(f); }
    std::string uid() const {
        auto user = app::firebase::FirebaseAuth::instance().currentUser();
        // An empty uid stands for signed out, and the tests compare against "" for that.
        return user ? user->uid() : "";
    }
    // Plays the browser: the Discord page approves and redirects to the
    // back end's callback, which sets the claims.
    void approveInBrowser(const std::string& url) {
        // The pages server answers the authorisation address with a redirect. Only its path is
        // fetched, then the redirect's location is followed on the functions server, as a browser
        // would after approving.
        bt::HttpReply page = bt::httpGet(b.process().pages(), bt::pathOf(url));
        ASSERT_EQ(page.status, 302) << page.body;
        bt::HttpReply callback = bt::httpGet(b.process().functions(), bt::pathOf(page.location));
        ASSERT_EQ(callback.status, 200) << callback.body;
        // A refused authorisation lands on a 200 page too: only this text
        // says the claims were set.
        ASSERT_NE(callback.body.find("Discord linked"), std::string::npos) << callback.body;
    }
    // Advances to the next refresh and waits for its answer.
    void nextRefresh(const std::shared_ptr<DesktopLinkWatcher>& watcher) {
        // One advance of 2 s must start exactly one refresh. Pumping until refreshing() is false
        // lets the back end's real answer arrive before the test takes its next step.
        int before = watcher->refreshes();
        b.loop().advance(2s);
        ASSERT_EQ(watcher->refreshes(), before + 1);
        ASSERT_TRUE(b.pumpUntil([&] { return !watcher->refreshing(); }));
    }

    bt::AppBackend& b;
    std::shared_ptr<RecordingOpener> opener = std::make_shared<RecordingOpener>();
    engine::StreamController<AuthUserPtr> linked =
        engine::StreamController<AuthUserPtr>::broadcast();
    std::shared_ptr<DiscordAuthService> service;
    engine::Subscription linkedSubscription;
    std::vector<AuthUserPtr> published;
};

TEST_F(IdentityBackendTest, EmailCodesComeFromTheBackEnd) {
    // Signing up once makes this address taken; signing out then makes every case below a
    // signed-out attempt. The final uid check shows that no failed attempt left anyone signed in.
    const std::string email = uniqueEmail("codes");
    ASSERT_EQ(settle(service->signUpWithEmail(email, "good-pass-1")), nullptr);
    ASSERT_EQ(settle(service->signOut()), nullptr);
    struct Case {
        const char* name;
        // A pointer to a member lets sign-in and sign-up share one table, since both take the
        // address and the password by value.
        engine::Future<void> (DiscordAuthService::*op)(std::string, std::string);
        std::string email;
        std::string password;
        std::string code;
    };
    const std::vector<Case> cases{
        {"bad address", &DiscordAuthService::signInWithEmail, "not-an-address", "x12345678",
         "email_invalid"},
        {"taken", &DiscordAuthService::signUpWithEmail, email, "good-pass-1", "email_in_use"},
        {"weak", &DiscordAuthService::signUpWithEmail, uniqueEmail("weak"), "123",
         "email_weak_password"},
        {"wrong password", &DiscordAuthService::signInWithEmail, email, "bad-pass-1",
         "email_bad_credentials"},
        {"unknown address", &DiscordAuthService::signInWithEmail, uniqueEmail("nobody"),
         "good-pass-1", "email_bad_credentials"},
    };
    for (const auto& c : cases) {
        // Calls the chosen member on the service. The unknown-address case expects the same code
        // as a wrong password, so the code alone does not reveal whether an account exists.
        auto failure = settle(((*service).*c.op)(c.email, c.password));
        ASSERT_NE(failure, nullptr) << c.name;
        EXPECT_EQ(codeOf(failure), c.code) << c.name;
    }
    EXPECT_EQ(uid(), "");
}

TEST_F(IdentityBackendTest, SpacesAroundTheAddressAreIgnoredInThePasswordKept) {
    const std::string email = uniqueEmail("spaces");
    // The address is padded with spaces and a tab, and the password with spaces. Only the address
    // is trimmed.
    ASSERT_EQ(settle(service->signUpWithEmail("  " + email + "\t ", " pass word ")), nullptr);
    EXPECT_NE(uid(), "");
    ASSERT_EQ(settle(service->signOut()), nullptr);
    // The password without its spaces is refused, which shows the password is kept exactly as
    // typed.
    EXPECT_EQ(codeOf(settle(service->signInWithEmail(email, "pass word"))),
              "email_bad_credentials");
    ASSERT_EQ(settle(service->signInWithEmail(" " + email + " ", " pass word ")), nullptr);
    ASSERT_EQ(settle(service->sendPasswordReset("  " + email)), nullptr);
    // A reset for an address without an account completes all the same.
    ASSERT_EQ(settle(service->sendPasswordReset(uniqueEmail("ghost"))), nullptr);
    // oobCodes lists the codes the back end issued. Counting per address checks that the sign-up
    // sent one verification and that the padded reset reached the trimmed address once. The ghost
    // address differs, so its reset is not counted here.
    nlohmann::json codes = b.process().oobCodes();
    int verify = 0, reset = 0;
    for (const auto& c : codes["oobCodes"]) {
        if (c["email"] == email) {
            verify += c["requestType"] == "VERIFY_EMAIL";
            reset += c["requestType"] == "PASSWORD_RESET";
        }
    }
    EXPECT_EQ(verify, 1) << codes.dump();
    EXPECT_EQ(reset, 1) << codes.dump();
}

TEST_F(IdentityBackendTest, AuthStateFollowsSignInAndSignOut) {
    std::vector<AuthUserPtr> users;
    auto sub = service->authState().listen([&](const AuthUserPtr& u) { users.push_back(u); });
    // Listening yields the current state first: one null user, because the fixture starts signed
    // out.
    ASSERT_TRUE(b.pumpUntil([&] { return users.size() == 1; }));
    EXPECT_EQ(users[0], nullptr);
    ASSERT_EQ(settle(service->signUpWithEmail(uniqueEmail("state"), "good-pass-1")), nullptr);
    // Users arrive asynchronously and other values may come in between, so the test waits for the
    // last one to be non-null.
    ASSERT_TRUE(b.pumpUntil([&] { return !users.empty() && users.back() != nullptr; }));
    EXPECT_EQ(users.back()->uid, uid());
    EXPECT_FALSE(users.back()->hasDiscord());
    ASSERT_EQ(settle(service->signOut()), nullptr);
    ASSERT_TRUE(b.pumpUntil([&] { return users.back() == nullptr; }));
    settle(sub.cancel());
}

TEST_F(IdentityBackendTest, DeleteAccountDeletesAndSignsOut) {
    const std::string email = uniqueEmail("delete");
    ASSERT_EQ(settle(service->signUpWithEmail(email, "good-pass-1")), nullptr);
    // Deleting also signs out: uid() is empty at once, and the same credentials then fail exactly
    // as an unknown address does.
    ASSERT_EQ(settle(service->deleteAccount()), nullptr);
    EXPECT_EQ(uid(), "");
    EXPECT_EQ(codeOf(settle(service->signInWithEmail(email, "good-pass-1"))),
              "email_bad_credentials");
}

TEST_F(IdentityBackendTest, LinkedOnTheFourthRefreshAndPublished) {
    ASSERT_EQ(settle(service->signUpWithEmail(uniqueEmail("link"), "good-pass-1")), nullptr);
    const std::string me = uid();
    // The link runs in the background while the test drives its refreshes through virtual time.
    auto link = service->signInWithDiscord();
    link.ignore();
    ASSERT_TRUE(b.pumpUntil([&] { return service->linkWatcher() && !opener->urls.empty(); }));
    auto watcher = service->linkWatcher();
    // Waiting for two pending timers means the watcher is fully armed, so the next 2 s advance
    // reaches its first refresh.
    ASSERT_TRUE(b.pumpUntil([&] { return b.loop().pendingTimers() >= 2; }));

    // The address: the endpoint, then the query keys in order.
    const std::string url = opener->urls.at(0);
    const std::string endpoint = b.process().pagesUrl() + "/api/oauth2/authorize?";
    // rfind at position 0 checks the prefix only: the endpoint followed by "?".
    ASSERT_EQ(url.rfind(endpoint, 0), 0u) << url;
    // The decoded fields keep their order, and that order is compared key by key.
    auto fields = formDecode(url.substr(endpoint.size()));
    ASSERT_TRUE(fields);
    std::vector<std::string> keys;
    for (const auto& [k, v] : *fields) {
        keys.push_back(k);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"client_id", "response_type", "scope", "redirect_uri",
                                              "state"}));
    EXPECT_EQ(*formValue(*fields, "scope"), "identify guilds.join");
    const std::string state = *formValue(*fields, "state");
    // The state is laid out as 24 random characters, a dot, a 43-character challenge, a dot, then
    // the last part: 24 + 1 + 43 puts the second dot at index 68. A size above 69 means the last
    // part is not empty.
    ASSERT_GT(state.size(), 69u);
    EXPECT_EQ(state[24], '.');
    EXPECT_EQ(state[68], '.');

    // The first three refreshes find no Discord claims, so the watcher keeps going. Approving then
    // sets the claims, and the fourth refresh ends the link.
    for (int i = 0; i < 3; ++i) {
        nextRefresh(watcher);
    }
    approveInBrowser(url);
    nextRefresh(watcher);
    ASSERT_EQ(settle(link), nullptr);
    EXPECT_EQ(watcher->refreshes(), 4);
    EXPECT_EQ(service->linkWatcher(), nullptr);
    ASSERT_TRUE(b.pumpUntil([&] { return !published.empty(); }));
    EXPECT_EQ(published[0]->uid, me);
    EXPECT_TRUE(published[0]->hasDiscord());
    std::ifstream log(logFile());
    std::stringstream text;
    text << log.rdbuf();
    EXPECT_NE(text.str().find("linked after 4 refreshes"), std::string::npos);
    // The log must report the refresh count but must never contain the state's last part, which
    // starts at index 69.
    EXPECT_EQ(text.str().find(state.substr(69)), std::string::npos) << "no ticket in the log";
}

TEST_F(IdentityBackendTest, TheOpenerSayingNoFailsWithoutRefresh) {
    ASSERT_EQ(settle(service->signUpWithEmail(uniqueEmail("noopen"), "good-pass-1")), nullptr);
    // With the opener refusing, the link fails at once. The 10 s advance checks that no refresh or
    // second opening follows.
    opener->answer = false;
    auto link = service->signInWithDiscord();
    EXPECT_EQ(codeOf(settle(link)), "desktop_browser_failed");
    b.loop().advance(10s);
    EXPECT_EQ(opener->urls.size(), 1u);
    EXPECT_EQ(service->linkWatcher(), nullptr);
    EXPECT_TRUE(published.empty());
}

TEST_F(IdentityBackendTest, ASecondLinkCancelsTheFirstAndCancelEndsIt) {
    ASSERT_EQ(settle(service->signUpWithEmail(uniqueEmail("twice"), "good-pass-1")), nullptr);
    // A second signInWithDiscord cancels the first link and replaces its watcher.
    auto first = service->signInWithDiscord();
    first.ignore();
    ASSERT_TRUE(b.pumpUntil([&] { return service->linkWatcher() != nullptr; }));
    auto firstWatcher = service->linkWatcher();
    auto second = service->signInWithDiscord();
    second.ignore();
    EXPECT_EQ(codeOf(settle(first)), "cancelled");
    ASSERT_TRUE(b.pumpUntil([&] { return service->linkWatcher() != firstWatcher; }));
    auto secondWatcher = service->linkWatcher();
    ASSERT_TRUE(secondWatcher);
    // Advancing 2 s starts a refresh, so the second watcher is cancelled with a refresh in flight.
    b.loop().advance(2s);
    service->cancelDiscordLink();
    EXPECT_EQ(codeOf(settle(second)), "cancelled");
    // The refresh in flight answers later and changes nothing.
    ASSERT_TRUE(b.pumpUntil([&] { return !secondWatcher->refreshing(); }));
    // 100 s is more than the 90 s limit. The refresh count staying at 1 and nothing being
    // published show that cancelling stopped the timers as well.
    b.loop().advance(100s);
    EXPECT_EQ(secondWatcher->refreshes(), 1);
    EXPECT_TRUE(published.empty());
}

TEST_F(IdentityBackendTest, ALinkThatCompletesForAnotherPlayerPublishesNothing) {
    // The other player is created and linked directly on the back end. Signing in as them while
    // the link waits replaces the current user, so the refresh reads a different uid's linked
    // token and the link fails instead of publishing that user.
    bt::Player other = bt::signUp(b.process(), uniqueEmail("other"), "good-pass-1");
    bt::linkDiscord(b.process(), other);
    ASSERT_EQ(settle(service->signUpWithEmail(uniqueEmail("mend"), "good-pass-1")), nullptr);
    auto link = service->signInWithDiscord();
    link.ignore();
    ASSERT_TRUE(b.pumpUntil([&] { return service->linkWatcher() != nullptr; }));
    auto watcher = service->linkWatcher();
    ASSERT_TRUE(b.pumpUntil([&] { return b.loop().pendingTimers() >= 2; }));
    // Another player signs in while the link waits: the next refresh reads
    // their (linked) token.
    ASSERT_EQ(settle(service->signInWithEmail(other.email, "good-pass-1")), nullptr);
    nextRefresh(watcher);
    EXPECT_EQ(codeOf(settle(link)), "link_session_lost");
    // Drains any late work before checking that nothing was published.
    b.loop().runUntilIdle();
    EXPECT_TRUE(published.empty());
}

TEST_F(IdentityBackendTest, SignedOutTheLinkDoesNotStart) {
    // With no user signed in, the link fails before the opener is called.
    EXPECT_EQ(codeOf(settle(service->signInWithDiscord())), "link_session_lost");
    EXPECT_TRUE(opener->urls.empty());
}

// Last: the back end goes away for good.
TEST_F(IdentityBackendTest, ZzWithoutTheBackEndAFailedDeleteStaysSignedInAndLinksTimeOut) {
    ASSERT_EQ(settle(service->signUpWithEmail(uniqueEmail("down"), "good-pass-1")), nullptr);
    auto link = service->signInWithDiscord();
    link.ignore();
    ASSERT_TRUE(b.pumpUntil([&] { return service->linkWatcher() != nullptr; }));
    auto watcher = service->linkWatcher();
    ASSERT_TRUE(b.pumpUntil([&] { return b.loop().pendingTimers() >= 2; }));
    // The start time is taken once both timers are pending, and the 90 s limit is measured from
    // it. After stop(), every back-end call fails.
    const auto opened = b.loop().now();
    const std::string me = uid();
    b.process().stop();

    auto failure = settle(service->deleteAccount());
    ASSERT_NE(failure, nullptr);
    // The code depends on how the stopped back end's failure shows up, so either one is accepted;
    // the user stays signed in.
    EXPECT_TRUE(codeOf(failure) == "internal" || codeOf(failure) == "unavailable")
        << codeOf(failure);
    EXPECT_EQ(uid(), me) << "still signed in";

    // While a refresh is in flight, the test pumps until its failure comes back. Otherwise it
    // fires the next virtual timer, because each failed refresh schedules the next one on the
    // loop.
    while (!link.isReady()) {
        if (watcher->refreshing()) {
            ASSERT_TRUE(b.pumpUntil([&] { return !watcher->refreshing(); }));
        } else {
            ASSERT_TRUE(b.loop().runNextTimer());
            b.loop().runUntilIdle();
        }
    }
    EXPECT_EQ(codeOf(link.error()), "desktop_link_timeout");
    EXPECT_EQ(b.loop().now() - opened, std::chrono::seconds(90));
    // Refreshes spaced at least 2 s apart fit at most 45 times into 90 s. More than 40 shows that
    // polling went on through the failures until the limit.
    EXPECT_GT(watcher->refreshes(), 40);
}

}  // namespace
}  // namespace veltrakin::matchmaking
