// The signed-in user survives a restart through the operating system's
// credential store. Runs under a private D-Bus session with an unlocked
// keyring (with-keyring.sh).
#include <gtest/gtest.h>

#include "firebase_test_support.h"
#include "veltrakin/firebase/auth_client.h"
#include "veltrakin/firebase/credential_store.h"
#include "veltrakin/firebase/http_client.h"
#include "veltrakin/firebase/io_thread.h"

namespace {

using veltrakin::testing::BackendProcess;

// One run of "the program": its own worker thread, store and client.
struct ProgramRun {
    // io is declared before store and auth, so the worker thread already exists when the HTTP
    // client is given it here; every run uses the same key, so all three runs share one keyring
    // entry.
    ProgramRun(veltrakin::firebase::testing::TestLoop& loop, const std::string& authHost,
               const std::string& key)
        : store(std::make_shared<veltrakin::firebase::KeychainCredentialStore>(
              loop.scheduler(), "Veltrakin-tests", key)),
          auth(std::make_unique<veltrakin::firebase::AuthClient>(
              "test-api-key", veltrakin::firebase::AuthEndpoints::emulator(authHost),
              std::make_shared<veltrakin::firebase::QtHttpClient>(io, loop.scheduler()), store,
              loop.scheduler())) {}
    // The client is destroyed first, before the store and worker thread it was given.
    ~ProgramRun() { auth.reset(); }

    veltrakin::firebase::IoThread io;
    std::shared_ptr<veltrakin::firebase::KeychainCredentialStore> store;
    std::unique_ptr<veltrakin::firebase::AuthClient> auth;
};

TEST(KeychainRestore, TheSignedInUserIsBackAfterARestartAndGoneAfterSignOut) {
    // The keychain store needs a D-Bus session bus; without one the test stops at once with a hint
    // instead of failing later inside the store.
    ASSERT_NE(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr) << "run under with-keyring.sh";
    veltrakin::firebase::testing::TestLoop loop;
    // The back end outlives all three runs, so the user created in the first run still exists when
    // the second run refreshes its token.
    BackendProcess backend;
    // A unique email in the key keeps this test's keyring entry apart from entries left by other
    // runs.
    std::string key = "session-" + veltrakin::firebase::testing::uniqueEmail();
    std::string uid;
    {
        ProgramRun first(loop, backend.auth(), key);
        // currentUser is read only after restored() completes, so it reflects what the store held
        // at start.
        loop.await(first.auth->restored());
        // A fresh key has no entry yet, so the first run starts signed out.
        EXPECT_FALSE(first.auth->currentUser().has_value());
        uid = loop.await(first.auth->createUserWithEmailAndPassword(
                             veltrakin::firebase::testing::uniqueEmail(), "correct-horse"))
                  .uid;
        // This checks that the session really went to the keyring, so a failure in the second run
        // points at restoring rather than saving.
        EXPECT_TRUE(first.store->persistent()) << "the keyring answered";
    }
    {
        ProgramRun second(loop, backend.auth(), key);
        loop.await(second.auth->restored());
        // ASSERT stops the test here, so the next line never dereferences an empty optional.
        ASSERT_TRUE(second.auth->currentUser().has_value());
        EXPECT_EQ(second.auth->currentUser()->uid, uid);
        // The restored session still works with the service.
        auto token = loop.await(second.auth->getIdTokenResult(true));
        // Forcing a refresh makes the restored session talk to the auth emulator, and the new
        // token's "sub" claim must be the uid created in the first run.
        EXPECT_EQ(token.claims.at("sub").asString(), uid);
        // Signing out has to clear the keyring entry, which the third run checks.
        loop.await(second.auth->signOut());
    }
    {
        ProgramRun third(loop, backend.auth(), key);
        loop.await(third.auth->restored());
        // The same key now finds nothing, so the third run starts signed out.
        EXPECT_FALSE(third.auth->currentUser().has_value());
    }
}

}  // namespace
