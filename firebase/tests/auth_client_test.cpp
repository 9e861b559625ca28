// The Authentication client against the local back end.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "backend_clients.h"
#include "firebase_test_support.h"
#include "veltrakin/firebase/auth_client.h"
#include "veltrakin/firebase/credential_store.h"
#include "veltrakin/firebase/error.h"
#include "veltrakin/firebase/http_client.h"
#include "veltrakin/firebase/io_thread.h"

namespace {

using veltrakin::firebase::AuthClient;
using veltrakin::firebase::AuthError;
using veltrakin::firebase::UserInfo;
using veltrakin::testing::BackendOptions;
using veltrakin::testing::BackendProcess;

// Password for every account the tests create; the seeded disabled account has its own.
constexpr const char* kPassword = "correct-horse";

// One back-end process serves the whole suite; each test gets its own loop and worker thread, and
// a fresh client from every makeClient call.
class AuthClientTest : public ::testing::Test {
  protected:
    // Makes sure a Qt application exists, then starts the back end with a seed holding the
    // disabled account that the "disabled account" case signs in with.
    static void SetUpTestSuite() {
        veltrakin::testing::ensureQtApp();
        BackendOptions options;
        options.seedFile = veltrakin::firebase::testing::seedWithDisabledAccount(
            veltrakin::firebase::testing::tempDir("auth-seed"));
        backend_ = new BackendProcess(options);
    }
    // Frees the shared back end after the last test of the suite.
    static void TearDownTestSuite() {
        delete backend_;
        backend_ = nullptr;
    }

    // Builds a client against the given emulator host. With no store it gets a fresh in-memory
    // one, so no session carries over between clients. Requests go through a Qt HTTP client on
    // this fixture's worker thread and settle on the test loop.
    std::unique_ptr<AuthClient> makeClient(
        const std::string& authHost,
        std::shared_ptr<veltrakin::firebase::CredentialStore> store = {}) {
        if (!store) {
            store = std::make_shared<veltrakin::firebase::MemoryCredentialStore>();
        }
        auto http = std::make_shared<veltrakin::firebase::QtHttpClient>(io_, loop_.scheduler());
        return std::make_unique<AuthClient>("test-api-key",
                                            veltrakin::firebase::AuthEndpoints::emulator(authHost),
                                            http, store, loop_.scheduler());
    }

    // The code of the failure the future ends with ("" when it succeeds).
    template <typename T>
    std::string codeOf(const veltrakin::engine::Future<T>& future) {
        return loop_.failureCode<AuthError>(future);
    }

    static BackendProcess* backend_;
    veltrakin::firebase::testing::TestLoop loop_;
    veltrakin::firebase::IoThread io_;
};

BackendProcess* AuthClientTest::backend_ = nullptr;

// Each state change is one event, in order: none, the created user, none, the signed-in user, then
// the refreshed user. runUntil drives the loop until each count is reached.
TEST_F(AuthClientTest, ChangeStreamFollowsSignUpSignOutSignInAndRefresh) {
    auto auth = makeClient(backend_->auth());
    std::vector<std::optional<UserInfo>> events;
    auto subscription = auth->idTokenChanges().listen(
        [&](const std::optional<UserInfo>& user) { events.push_back(user); });
    ASSERT_TRUE(loop_.runUntil([&] { return events.size() == 1; }));
    EXPECT_FALSE(events[0].has_value()) << "no session: the first value is none";

    // A unique address per test keeps accounts from colliding on the shared back end.
    std::string email = veltrakin::firebase::testing::uniqueEmail();
    UserInfo created = loop_.await(auth->createUserWithEmailAndPassword(email, kPassword));
    EXPECT_FALSE(created.uid.empty());
    EXPECT_EQ(created.email, email);
    ASSERT_TRUE(loop_.runUntil([&] { return events.size() == 2; }));
    EXPECT_EQ(events[1]->uid, created.uid);

    loop_.await(auth->signOut());
    EXPECT_FALSE(auth->currentUser().has_value());
    ASSERT_TRUE(loop_.runUntil([&] { return events.size() == 3; }));
    EXPECT_FALSE(events[2].has_value());

    UserInfo signedIn = loop_.await(auth->signInWithEmailAndPassword(email, kPassword));
    EXPECT_EQ(signedIn.uid, created.uid);
    ASSERT_TRUE(loop_.runUntil([&] { return events.size() == 4; }));
    EXPECT_EQ(events[3]->uid, created.uid);

    // A forced refresh is a token change too.
    loop_.await(auth->getIdTokenResult(true));
    // The forced refresh emits the same user again, as the fifth event.
    ASSERT_TRUE(loop_.runUntil([&] { return events.size() == 5; }));
    EXPECT_EQ(events[4]->uid, created.uid);

    // A listener that comes later gets the current user first.
    std::vector<std::optional<UserInfo>> late;
    auto second = auth->idTokenChanges().listen(
        [&](const std::optional<UserInfo>& user) { late.push_back(user); });
    ASSERT_TRUE(loop_.runUntil([&] { return late.size() == 1; }));
    EXPECT_EQ(late[0]->uid, created.uid);
    // Draining the loop after the late listener subscribed shows that subscribing sent nothing to
    // the first listener.
    loop_.scheduler().runUntilIdle();
    EXPECT_EQ(events.size(), 5u) << "nothing else happened";
}

// linkDiscord writes claims to the account on the back end. Only a token minted afterwards carries
// them, so the cached token keeps the old claims until getIdTokenResult(true) fetches a new one.
TEST_F(AuthClientTest, CustomClaimsAppearOnlyAfterAForcedRefresh) {
    auto auth = makeClient(backend_->auth());
    loop_.await(auth->createUserWithEmailAndPassword(veltrakin::firebase::testing::uniqueEmail(),
                                                     kPassword));
    auto before = loop_.await(auth->getIdTokenResult(false));
    EXPECT_EQ(before.claims.count("discordId"), 0u);
    EXPECT_EQ(before.claims.at("sub").asString(), auth->currentUser()->uid);

    veltrakin::testing::linkDiscord(*backend_, before.token);

    auto cached = loop_.await(auth->getIdTokenResult(false));
    EXPECT_EQ(cached.token, before.token) << "the cached token is used without a forced refresh";
    EXPECT_EQ(cached.claims.count("discordId"), 0u);

    auto fresh = loop_.await(auth->getIdTokenResult(true));
    EXPECT_NE(fresh.token, before.token);
    ASSERT_EQ(fresh.claims.count("discordId"), 1u);
    EXPECT_FALSE(fresh.claims.at("discordId").asString().empty());
    EXPECT_TRUE(fresh.claims.at("discordUsername").isString());
    EXPECT_GT(fresh.expirationTimeMs, fresh.issuedAtMs);
}

// Two accounts are made and signed out first: one whose address is taken for the duplicate case,
// and one that the loop below locks with repeated wrong passwords.
TEST_F(AuthClientTest, ServiceMessagesBecomeTheirCodes) {
    auto auth = makeClient(backend_->auth());
    std::string taken = veltrakin::firebase::testing::uniqueEmail();
    loop_.await(auth->createUserWithEmailAndPassword(taken, kPassword));
    loop_.await(auth->signOut());
    std::string locked = veltrakin::firebase::testing::uniqueEmail();
    loop_.await(auth->createUserWithEmailAndPassword(locked, kPassword));
    loop_.await(auth->signOut());

    struct Case {
        const char* name;
        std::function<veltrakin::engine::Future<UserInfo>()> call;
        const char* code;
    };
    // Each case pairs a call with the code its refusal must map to.
    const std::vector<Case> cases = {
        {"taken address", [&] { return auth->createUserWithEmailAndPassword(taken, kPassword); },
         "email-already-in-use"},
        {"bad address",
         [&] { return auth->createUserWithEmailAndPassword("not-an-address", kPassword); },
         "invalid-email"},
        {"short password",
         [&] {
             return auth->createUserWithEmailAndPassword(
                 veltrakin::firebase::testing::uniqueEmail(), "abc");
         },
         "weak-password"},
        {"wrong password",
         [&] { return auth->signInWithEmailAndPassword(taken, "not-the-password"); },
         "wrong-password"},
        {"unknown address",
         [&] {
             return auth->signInWithEmailAndPassword(veltrakin::firebase::testing::uniqueEmail(),
                                                     kPassword);
         },
         "user-not-found"},
        {"disabled account",
         [&] { return auth->signInWithEmailAndPassword("disabled@example.com", "secret-pass"); },
         "user-disabled"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(codeOf(c.call()), c.code) << c.name;
    }
    // Five wrong passwords in a row are expected to lock the address, so even the right password
    // is then refused with too-many-requests.
    for (int attempt = 0; attempt < 5; ++attempt) {
        codeOf(auth->signInWithEmailAndPassword(locked, "still-wrong"));
    }
    EXPECT_EQ(codeOf(auth->signInWithEmailAndPassword(locked, kPassword)), "too-many-requests");
    EXPECT_FALSE(auth->currentUser().has_value()) << "no failure signs anyone in";
}

// A separate back end started with enumeration protection hides whether an address exists. A wrong
// password and an unknown address both map to invalid-credential. It lives only for this test.
TEST_F(AuthClientTest, EnumerationProtectionAnswersInvalidCredential) {
    BackendOptions options;
    options.extraArgs = {"--enumeration-protection"};
    BackendProcess protectedBackend(options);
    auto auth = makeClient(protectedBackend.auth());
    std::string email = veltrakin::firebase::testing::uniqueEmail();
    loop_.await(auth->createUserWithEmailAndPassword(email, kPassword));
    loop_.await(auth->signOut());
    EXPECT_EQ(codeOf(auth->signInWithEmailAndPassword(email, "wrong")), "invalid-credential");
    EXPECT_EQ(codeOf(auth->signInWithEmailAndPassword(veltrakin::firebase::testing::uniqueEmail(),
                                                      kPassword)),
              "invalid-credential");
}

// The address of a stopped back end refuses the connection, so the client gets no HTTP answer and
// reports network-request-failed.
TEST_F(AuthClientTest, NoAnswerIsANetworkFailure) {
    BackendProcess gone;
    std::string address = gone.auth();
    gone.stop();
    auto auth = makeClient(address);
    EXPECT_EQ(codeOf(auth->signInWithEmailAndPassword(veltrakin::firebase::testing::uniqueEmail(),
                                                      kPassword)),
              "network-request-failed");
}

// A saved session with a refresh token the back end never issued. The forced refresh is refused,
// which signs the user out and clears the store.
TEST_F(AuthClientTest, ARefusedRefreshTokenEndsTheSession) {
    auto store = std::make_shared<veltrakin::firebase::MemoryCredentialStore>();
    loop_.await(
        store->save(R"({"uid":"ghost","email":"ghost@example.com","idToken":"a.b.c",)"
                    R"("refreshToken":"not-a-refresh-token","expiresAtMs":4102444800000})"));
    auto auth = makeClient(backend_->auth(), store);
    loop_.await(auth->restored());
    // The saved session is restored as it stands, with its unknown uid, before any refresh.
    ASSERT_TRUE(auth->currentUser().has_value());
    EXPECT_EQ(auth->currentUser()->uid, "ghost");

    EXPECT_EQ(codeOf(auth->getIdTokenResult(true)), "user-token-expired");
    EXPECT_FALSE(auth->currentUser().has_value());
    EXPECT_FALSE(loop_.await(store->load()).has_value()) << "the refused session is forgotten";
}

// A credential store that answers only when the test says: a keyring whose
// own prompt ("Choose password for new keyring") stays open. It records the
// writes it was asked for, in order.
class HeldStore : public veltrakin::firebase::CredentialStore {
  public:
    // One requested write and the promise the test settles to answer it.
    struct Write {
        std::optional<std::string> text;  // none: a clear
        veltrakin::engine::Promise<void> answer;
    };
    // Every client starts with nothing saved.
    veltrakin::engine::Future<std::optional<std::string>> load() override {
        return veltrakin::engine::makeReadyFuture(std::optional<std::string>());
    }
    // Returns a future that stays pending until the test settles this write's answer.
    veltrakin::engine::Future<void> save(std::string secret) override {
        writes.push_back({std::move(secret), {}});
        return writes.back().answer.future();
    }
    veltrakin::engine::Future<void> clear() override {
        writes.push_back({std::nullopt, {}});
        return writes.back().answer.future();
    }
    std::vector<Write> writes;
};

// While the store holds its first write, the client keeps working from memory and queues later
// writes. The refresh, the sign-out's clear and the second sign-in reach the store one by one,
// each only after the previous one is answered. The sign-out future waits for its clear.
TEST_F(AuthClientTest, SignInAndRefreshDoNotWaitForTheStoreAndItsWritesKeepTheirOrder) {
    auto store = std::make_shared<HeldStore>();
    auto auth = makeClient(backend_->auth(), store);
    std::vector<std::optional<UserInfo>> events;
    auto subscription = auth->idTokenChanges().listen(
        [&](const std::optional<UserInfo>& user) { events.push_back(user); });
    const std::string email = veltrakin::firebase::testing::uniqueEmail();

    // Signed in when the service says so, the store still silent.
    const UserInfo created = loop_.await(auth->createUserWithEmailAndPassword(email, kPassword));
    ASSERT_TRUE(auth->currentUser().has_value());
    EXPECT_EQ(auth->currentUser()->uid, created.uid);
    ASSERT_TRUE(loop_.runUntil([&] { return events.size() == 2 && events[1].has_value(); }));
    ASSERT_EQ(store->writes.size(), 1u);
    EXPECT_TRUE(store->writes[0].text.has_value());
    EXPECT_NE(store->writes[0].text->find(created.uid), std::string::npos);
    // A refreshed token is there at once too; its save waits behind the first.
    EXPECT_FALSE(loop_.await(auth->getIdTokenResult(true)).token.empty());
    // Signed out at once, and in again: nothing reaches the store before it
    // answered the first write. The sign-out is done once the store forgot
    // the session.
    const auto signedOut = auth->signOut();
    // signOut's future is still pending, so the loop runs until the in-memory state has dropped
    // the user.
    ASSERT_TRUE(loop_.runUntil([&] { return !auth->currentUser().has_value(); }));
    loop_.await(auth->signInWithEmailAndPassword(email, kPassword));
    EXPECT_TRUE(auth->currentUser().has_value());
    loop_.scheduler().runUntilIdle();
    // Still one write: the refresh, the clear and the new save all wait behind the unanswered
    // first.
    EXPECT_EQ(store->writes.size(), 1u);
    EXPECT_FALSE(signedOut.isReady());

    // The store answers, one write after the other, in the order asked.
    for (std::size_t answered = 0; answered < 4; ++answered) {
        ASSERT_EQ(store->writes.size(), answered + 1) << "after " << answered << " answers";
        EXPECT_EQ(signedOut.isReady(), answered >= 3) << "after " << answered << " answers";
        store->writes[answered].answer.setValue();
        loop_.scheduler().runUntilIdle();
    }
    EXPECT_TRUE(signedOut.succeeded());
    ASSERT_EQ(store->writes.size(), 4u);
    EXPECT_TRUE(store->writes[1].text.has_value()) << "the refreshed session";
    EXPECT_FALSE(store->writes[2].text.has_value()) << "the sign-out";
    EXPECT_TRUE(store->writes[3].text.has_value()) << "the second sign-in";
    EXPECT_TRUE(auth->currentUser().has_value());
}

// A save that fails does not undo the sign-in: the session stays in memory and tokens are still
// handed out.
TEST_F(AuthClientTest, AStoreThatRefusesTheSessionLeavesThePlayerSignedIn) {
    auto store = std::make_shared<HeldStore>();
    auto auth = makeClient(backend_->auth(), store);
    const std::string email = veltrakin::firebase::testing::uniqueEmail();
    loop_.await(auth->createUserWithEmailAndPassword(email, kPassword));
    ASSERT_EQ(store->writes.size(), 1u);
    // The first save fails the way a locked keyring would.
    store->writes[0].answer.setException(std::runtime_error("the keyring is locked"));
    loop_.scheduler().runUntilIdle();
    EXPECT_TRUE(auth->currentUser().has_value());
    EXPECT_FALSE(loop_.await(auth->getIdTokenResult(false)).token.empty());
}

}  // namespace
