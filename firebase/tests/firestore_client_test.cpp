// The Firestore client against the local back end.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "backend_clients.h"
#include "firebase_test_support.h"
#include "veltrakin/firebase/auth_client.h"
#include "veltrakin/firebase/credential_store.h"
#include "veltrakin/firebase/error.h"
#include "veltrakin/firebase/firestore_client.h"
#include "veltrakin/firebase/http_client.h"
#include "veltrakin/firebase/io_thread.h"

namespace {

using veltrakin::firebase::FieldFilter;
using veltrakin::firebase::FirestoreClient;
using veltrakin::firebase::QuerySnapshot;
using veltrakin::firebase::QuerySpec;
using veltrakin::testing::BackendOptions;
using veltrakin::testing::BackendProcess;

// Queries the top-level listings collection (empty parent path) for status equal to "recruiting",
// so giving a document any other status drops it from the results.
QuerySpec openBeacons() {
    return {"",
            "listings",
            {{"status", FieldFilter::Op::equal, veltrakin::engine::Value("recruiting")}}};
}

// Builds a listing that matches openBeacons; poster and note vary so tests can tell documents, and
// versions of one document, apart.
nlohmann::json beacon(const std::string& poster, const std::string& note) {
    return {{"status", "recruiting"}, {"posterUid", poster}, {"note", note}};
}

// Every snapshot a listener got, and its error if it failed.
struct Recorder {
    // Every snapshot delivered, in order; tests read the last one, or the last two to compare
    // document identity.
    std::vector<QuerySnapshot> snapshots;
    // One code per failure: a FirebaseError's code, or "?" for any other exception.
    std::vector<std::string> errors;
    // Set by the stream's done callback, so a test can tell that the stream ended after its error.
    bool done = false;
    // Kept for the Recorder's lifetime; the callbacks capture this, so the Recorder must outlive
    // any delivery on the stream.
    veltrakin::engine::Subscription subscription;

    void listen(veltrakin::engine::Stream<QuerySnapshot> stream) {
        subscription = stream.listen([this](const QuerySnapshot& s) { snapshots.push_back(s); },
                                     [this](std::exception_ptr e) {
                                         // The error comes as an exception_ptr, and rethrowing it
                                         // is the only way to test its type and read its code.
                                         try {
                                             std::rethrow_exception(e);
                                         } catch (const veltrakin::firebase::FirebaseError& error) {
                                             errors.push_back(error.code());
                                         } catch (...) {
                                             errors.push_back("?");
                                         }
                                     },
                                     [this] { done = true; });
    }
    // Requires at least one snapshot, since back() on an empty vector is undefined; lastIs checks
    // for emptiness before it calls this.
    std::set<std::string> lastIds() const {
        std::set<std::string> ids;
        for (const auto& doc : snapshots.back().docs) {
            ids.insert(doc->id);
        }
        return ids;
    }
    // Whether the last snapshot holds exactly these ids (and nothing twice).
    bool lastIs(const std::set<std::string>& ids) const {
        // The size check catches a repeated id: two docs both with id "a" give the set {"a"} of
        // size 1 against 2 docs.
        return !snapshots.empty() && snapshots.back().docs.size() == ids.size() && lastIds() == ids;
    }
};

// Gives the code a write failed with; the tests compare it with "" for a write that succeeded.
std::string errorCode(veltrakin::firebase::testing::TestLoop& loop,
                      const veltrakin::engine::Future<void>& future) {
    return loop.failureCode<veltrakin::firebase::FirestoreError>(future);
}

class FirestoreClientTest : public ::testing::Test {
  protected:
    // Sends the fixed token "owner": its writes pass where a player's are refused, as
    // WritesReportTheirCanonicalCodes shows. false with an empty certificate is the plain
    // connection, against true and a PEM in the TLS tests.
    std::unique_ptr<FirestoreClient> ownerClient(const BackendProcess& backend) {
        return std::make_unique<FirestoreClient>(
            backend.project(),
            veltrakin::firebase::FirestoreSettings{backend.firestore(), false, {}},
            veltrakin::firebase::fixedTokenProvider("owner"), loop_.scheduler());
    }
    // Each client gets a fresh in-memory credential store, so no sign-in carries over from another
    // client.
    std::unique_ptr<veltrakin::firebase::AuthClient> authClient(const BackendProcess& backend) {
        return std::make_unique<veltrakin::firebase::AuthClient>(
            "test-api-key", veltrakin::firebase::AuthEndpoints::emulator(backend.auth()),
            std::make_shared<veltrakin::firebase::QtHttpClient>(io_, loop_.scheduler()),
            std::make_shared<veltrakin::firebase::MemoryCredentialStore>(), loop_.scheduler());
    }
    // Takes its token from auth, so signing in changes what this client sends.
    std::unique_ptr<FirestoreClient> userClient(const BackendProcess& backend,
                                                veltrakin::firebase::AuthClient& auth) {
        return std::make_unique<FirestoreClient>(
            backend.project(),
            veltrakin::firebase::FirestoreSettings{backend.firestore(), false, {}},
            veltrakin::firebase::idTokenProvider(auth), loop_.scheduler());
    }

    // Declared before backend_, so the back end is destroyed first and the IO thread and loop
    // outlive it.
    veltrakin::firebase::testing::TestLoop loop_;
    veltrakin::firebase::IoThread io_;
    BackendProcess backend_;
};

TEST_F(FirestoreClientTest, AListenerSeesAnotherClientsCreateUpdateAndDelete) {
    // Written directly to the back end, not through the client, so the listener sees another
    // client's create.
    veltrakin::testing::put(backend_, "listings/alpha", beacon("p1", "first"));
    auto client = ownerClient(backend_);
    Recorder recorder;
    recorder.listen(client->listen(openBeacons()));
    ASSERT_TRUE(loop_.runUntil([&] { return recorder.lastIs({"alpha"}); }));
    // A first full result must arrive as one snapshot, not one per document.
    EXPECT_EQ(recorder.snapshots.size(), 1u) << "the first full result comes once";
    EXPECT_EQ(recorder.snapshots[0].docs[0]->fields.at("note").asString(), "first");
    EXPECT_EQ(recorder.snapshots[0].docs[0]->path, "listings/alpha");

    veltrakin::testing::put(backend_, "listings/beta", beacon("p2", "second"));
    ASSERT_TRUE(loop_.runUntil([&] { return recorder.lastIs({"alpha", "beta"}); }));

    veltrakin::testing::put(backend_, "listings/alpha", beacon("p1", "changed"));
    ASSERT_TRUE(loop_.runUntil([&] {
        // The test relies on docs coming in id order: index 0 is alpha and index 1 is beta.
        return recorder.lastIs({"alpha", "beta"}) &&
               recorder.snapshots.back().docs[0]->fields.at("note").asString() == "changed";
    }));
    // Only alpha changed: the new snapshot holds the same beta as the one before.
    ASSERT_GE(recorder.snapshots.size(), 2u);
    const auto& before = recorder.snapshots[recorder.snapshots.size() - 2];
    ASSERT_EQ(before.docs.size(), 2u);
    // Docs are compared as pointers: an unchanged document is expected to be the same object in
    // both snapshots, and a changed one a new object.
    EXPECT_EQ(recorder.snapshots.back().docs[1], before.docs[1]);
    EXPECT_NE(recorder.snapshots.back().docs[0], before.docs[0]);

    // Leaving the query counts as a removal, as does a delete.
    nlohmann::json closed = beacon("p2", "second");
    // No longer "recruiting", so beta leaves the query's results although the document still
    // exists.
    closed["status"] = "closed";
    veltrakin::testing::put(backend_, "listings/beta", closed);
    ASSERT_TRUE(loop_.runUntil([&] { return recorder.lastIs({"alpha"}); }));
    veltrakin::testing::remove(backend_, "listings/alpha");
    ASSERT_TRUE(loop_.runUntil([&] { return recorder.lastIs({}); }));
    EXPECT_TRUE(recorder.errors.empty());
}

TEST_F(FirestoreClientTest, AfterABackEndRestartTheListenerResumesWithNothingLostOrRepeated) {
    std::string dataDir = veltrakin::firebase::testing::tempDir("firestore-restart");
    BackendOptions options;
    options.dataDir = dataDir;
    auto first = std::make_unique<BackendProcess>(options);
    std::string address = first->firestore();
    std::string port = address.substr(address.rfind(':') + 1);
    veltrakin::testing::put(*first, "listings/one", beacon("p1", "1"));
    veltrakin::testing::put(*first, "listings/two", beacon("p1", "2"));

    auto client = ownerClient(*first);
    Recorder recorder;
    recorder.listen(client->listen(openBeacons()));
    ASSERT_TRUE(loop_.runUntil([&] { return recorder.lastIs({"one", "two"}); }));

    // The client was built from first's address, so the second run must listen on that same
    // address.
    first->stop();
    // The same data and port again: a new run of the service.
    options.extraArgs = {"--firestore-port", port};
    BackendProcess second(options);
    // This checks the premise of the test: if the port were not reused, the client could never
    // reconnect.
    ASSERT_EQ(second.firestore(), address);
    // These changes happen while the client is away, one removal and one addition, and the resumed
    // listener must show both.
    veltrakin::testing::remove(second, "listings/one");
    veltrakin::testing::put(second, "listings/three", beacon("p2", "3"));

    // The reconnection waits on timers; this loop variant lets them run, where runUntil would
    // leave a backoff waiting.
    ASSERT_TRUE(loop_.runUntilWithTimers([&] {
        return recorder.lastIs({"two", "three"});
    })) << "snapshots: "
        << recorder.snapshots.size();
    // Every snapshot, not only the last, must list each document once; a resumed stream that
    // replays documents it already sent shows up as a repeat here.
    for (const auto& snapshot : recorder.snapshots) {
        std::set<std::string> ids;
        for (const auto& doc : snapshot.docs) {
            EXPECT_TRUE(ids.insert(doc->id).second) << "a document twice in one snapshot";
        }
    }
    EXPECT_TRUE(recorder.errors.empty());

    // And it keeps listening on the new run.
    veltrakin::testing::put(second, "listings/four", beacon("p2", "4"));
    ASSERT_TRUE(loop_.runUntil([&] { return recorder.lastIs({"two", "three", "four"}); }));
    client.reset();
    std::filesystem::remove_all(dataDir);
}

TEST_F(FirestoreClientTest, AListenerOpenedBeforeTheServiceTakesConnectionsGetsItsFirstSnapshot) {
    // The service's port with nothing on it yet, as a connection refused or
    // slow to come on a loaded machine.
    std::string dataDir = veltrakin::firebase::testing::tempDir("firestore-late");
    BackendOptions options;
    options.dataDir = dataDir;
    auto first = std::make_unique<BackendProcess>(options);
    const std::string address = first->firestore();
    const std::string port = address.substr(address.rfind(':') + 1);
    veltrakin::testing::put(*first, "listings/one", beacon("p1", "1"));
    // Stopped before the client exists, so the client's first attempts find nothing on the port.
    first->stop();

    auto client = ownerClient(*first);
    Recorder recorder;
    recorder.listen(client->listen(openBeacons()));
    // Waits 1.5 s of real time on a condition that is never true, so the client's attempts fail
    // meanwhile; the result is ignored because running out the time is the point.
    loop_.runUntil([] { return false; }, std::chrono::milliseconds(1500));
    options.extraArgs = {"--firestore-port", port};
    BackendProcess second(options);
    ASSERT_EQ(second.firestore(), address);
    // Real time only: the first snapshot comes once the service is up, not
    // after a reconnection backoff of the client's own.
    EXPECT_TRUE(loop_.runUntil([&] { return recorder.lastIs({"one"}); }));
    EXPECT_TRUE(recorder.errors.empty());
    client.reset();
    std::filesystem::remove_all(dataDir);
}

TEST_F(FirestoreClientTest, ASignInWhileTheListenerWaitsToReconnectReopensItAtOnce) {
    std::string dataDir = veltrakin::firebase::testing::tempDir("firestore-signin-backoff");
    BackendOptions options;
    options.dataDir = dataDir;
    auto first = std::make_unique<BackendProcess>(options);
    // Same port extraction as in the restart test, applied here to both the Firestore and the auth
    // address.
    const auto portOf = [](const std::string& address) {
        return address.substr(address.rfind(':') + 1);
    };
    veltrakin::testing::put(*first, "listings/one", beacon("p1", "1"));
    auto auth = authClient(*first);
    auto client = userClient(*first, *auth);
    Recorder recorder;
    recorder.listen(client->listen(openBeacons()));
    ASSERT_TRUE(loop_.runUntil([&] { return recorder.lastIs({"one"}); }));

    // The service goes: the stream ends and waits out its backoff (virtual
    // time here, so it would wait for ever).
    options.extraArgs = {"--firestore-port", portOf(first->firestore()), "--auth-port",
                         portOf(first->auth())};
    // Both ports are reused, so the auth client, also built from first, reaches the second run
    // too.
    first->stop();
    // A pending timer is taken as the sign that the stream has ended and is waiting out its
    // backoff; only then does the service come back.
    ASSERT_TRUE(loop_.runUntil([&] { return loop_.scheduler().pendingTimers() > 0; }));
    BackendProcess second(options);
    veltrakin::testing::put(second, "listings/two", beacon("p2", "2"));

    // Signing in changes the token source; the test expects that change to reopen the stream at
    // once, since the backoff timer never fires under runUntil.
    loop_.await(auth->createUserWithEmailAndPassword(veltrakin::firebase::testing::uniqueEmail(),
                                                     "correct-horse"));
    EXPECT_TRUE(loop_.runUntil([&] {
        return recorder.lastIs({"one", "two"});
    })) << "snapshots: "
        << recorder.snapshots.size();
    EXPECT_TRUE(recorder.errors.empty());
    client.reset();
    std::filesystem::remove_all(dataDir);
}

TEST_F(FirestoreClientTest, AListenerOpenedSignedOutKeepsDeliveringAfterSignIn) {
    veltrakin::testing::put(backend_, "listings/early", beacon("p1", "early"));
    auto auth = authClient(backend_);
    auto client = userClient(backend_, *auth);
    Recorder recorder;
    recorder.listen(client->listen(openBeacons()));
    // Still signed out here, so this first snapshot comes with no token.
    ASSERT_TRUE(loop_.runUntil([&] { return recorder.lastIs({"early"}); }));

    loop_.await(auth->createUserWithEmailAndPassword(veltrakin::firebase::testing::uniqueEmail(),
                                                     "correct-horse"));
    veltrakin::testing::put(backend_, "listings/later", beacon("p2", "later"));
    // The same listener, opened before sign-in, must still deliver after the token changes.
    ASSERT_TRUE(loop_.runUntil([&] { return recorder.lastIs({"early", "later"}); }));

    // Signed in, the player's own sessions are readable too (the token is sent).
    std::string uid = auth->currentUser()->uid;
    // Only this uid is a member, so only a request carrying this user's token may read the match;
    // ADeniedQueryFailsOnceAndEnds shows the signed-out refusal.
    veltrakin::testing::put(backend_, "matches/m1",
                            {{"status", "open"}, {"memberUids", nlohmann::json::array({uid})}});
    Recorder sessions;
    sessions.listen(client->listen(
        {"",
         "matches",
         {{"memberUids", FieldFilter::Op::arrayContains, veltrakin::engine::Value(uid)}}}));
    ASSERT_TRUE(loop_.runUntil([&] { return sessions.lastIs({"m1"}); }));
    EXPECT_TRUE(recorder.errors.empty());
    EXPECT_TRUE(sessions.errors.empty());
}

TEST_F(FirestoreClientTest, ADeniedQueryFailsOnceAndEnds) {
    auto auth = authClient(backend_);
    auto client = userClient(backend_, *auth);
    Recorder recorder;
    // Signed out, nobody may read the sessions.
    recorder.listen(client->listen(
        {"",
         "matches",
         {{"memberUids", FieldFilter::Op::arrayContains, veltrakin::engine::Value("x")}}}));
    // Waits for done rather than for an error, so the test also checks that the stream ends after
    // failing.
    ASSERT_TRUE(loop_.runUntil([&] { return recorder.done; }));
    // Exactly one error: a denied listen is not retried.
    EXPECT_EQ(recorder.errors, std::vector<std::string>{"permission-denied"});
    EXPECT_TRUE(recorder.snapshots.empty());
}

TEST_F(FirestoreClientTest, WritesReportTheirCanonicalCodes) {
    veltrakin::testing::put(backend_, "listings/theirs", beacon("someone-else", "x"));
    auto auth = authClient(backend_);
    loop_.await(auth->createUserWithEmailAndPassword(veltrakin::firebase::testing::uniqueEmail(),
                                                     "correct-horse"));
    auto client = userClient(backend_, *auth);
    auto owner = ownerClient(backend_);

    // A player's client is refused on another poster's listing.
    EXPECT_EQ(errorCode(loop_, client->update("listings/theirs", {{"status", "closed"}})),
              "permission-denied");
    // The owner's update of a missing document fails with not-found: update does not create the
    // document.
    EXPECT_EQ(errorCode(loop_, owner->update("listings/missing", {{"status", "closed"}})),
              "not-found");
    EXPECT_EQ(errorCode(loop_, owner->update("listings/theirs", {{"status", "closed"}})), "");
}

TEST_F(FirestoreClientTest, AServerTimeStampReadsBackAsATimeStamp) {
    veltrakin::testing::put(backend_, "listings/reported", beacon("someone-else", "x"));
    auto auth = authClient(backend_);
    loop_.await(auth->createUserWithEmailAndPassword(veltrakin::firebase::testing::uniqueEmail(),
                                                     "correct-horse"));
    std::string uid = auth->currentUser()->uid;
    auto client = userClient(backend_, *auth);
    // The third argument names fields set to the server's time: "at" is absent from the data
    // passed, yet it reads back as a time stamp below.
    EXPECT_EQ(errorCode(loop_, client->set("listings/reported/reports/" + uid,
                                           {{"reporterUid", uid}}, {"at"})),
              "");

    auto owner = ownerClient(backend_);
    Recorder reports;
    // A query on a subcollection: parent document path first, then the collection id.
    reports.listen(owner->listen({"listings/reported", "reports", {}}));
    ASSERT_TRUE(loop_.runUntil([&] { return reports.lastIs({uid}); }));
    const auto& fields = reports.snapshots.back().docs[0]->fields;
    EXPECT_EQ(fields.at("reporterUid").asString(), uid);
    ASSERT_TRUE(fields.at("at").isTimestamp());
    // A lower bound only: a real clock reading is far above this many seconds, while a zero or
    // unset time is not.
    EXPECT_GT(fields.at("at").asTimestamp().seconds, 1700000000);
}

// The back end's clock has run past the token's hour, the client's has not:
// the write is refused as unauthenticated and goes once more with a freshly
// refreshed token. A token no refresh mends is refused after that one retry.
TEST_F(FirestoreClientTest, AWriteRefusedForItsTokenGoesAgainOnceWithAFreshOne) {
    veltrakin::testing::put(backend_, "listings/reported", beacon("someone-else", "x"));
    auto auth = authClient(backend_);
    loop_.await(auth->createUserWithEmailAndPassword(veltrakin::firebase::testing::uniqueEmail(),
                                                     "correct-horse"));
    const std::string uid = auth->currentUser()->uid;
    // The token held before the clock jump, kept so it can be compared after the write.
    const std::string held = loop_.await(auth->getIdTokenResult(false)).token;
    auto client = userClient(backend_, *auth);
    // 65 minutes pass on the back end's clock only, past the token's hour, while the client still
    // counts its token as valid.
    backend_.advanceClock(65 * 60);
    EXPECT_EQ(errorCode(loop_, client->set("listings/reported/reports/" + uid,
                                           {{"reporterUid", uid}}, {"at"})),
              "");
    // An unforced read now gives a different token, so the retry replaced the one held.
    EXPECT_NE(loop_.await(auth->getIdTokenResult(false)).token, held) << "refreshed for the write";

    FirestoreClient forged(
        backend_.project(), veltrakin::firebase::FirestoreSettings{backend_.firestore(), false, {}},
        veltrakin::firebase::fixedTokenProvider("not.a.token"), loop_.scheduler());
    // A refresh cannot mend this token, so the write fails unauthenticated after its one retry.
    EXPECT_EQ(errorCode(loop_, forged.update("listings/reported", {{"status", "closed"}})),
              "unauthenticated");
}

// A token source as a signed-in player's is when its refresh cannot reach
// the service: `held` the token it gives unforced (none: it fails), and every
// forced refresh fails; or signed out (no token at all).
class StrandedTokens : public veltrakin::firebase::TokenProvider {
  public:
    StrandedTokens(bool signedIn, std::optional<std::string> held)
        : signedIn_(signedIn), held_(std::move(held)) {}
    // Never waits: everything the provider answers is settled at construction.
    veltrakin::engine::Future<void> ready() override {
        return veltrakin::engine::makeReadyFuture();
    }
    // Signed out, the answer is an empty optional, not an error. Signed in, a forced refresh or a
    // missing held token fails, and otherwise the held token is given.
    veltrakin::engine::Future<std::optional<std::string>> token(bool forceRefresh) override {
        if (!signedIn_) {
            return veltrakin::engine::makeReadyFuture(std::optional<std::string>());
        }
        if (forceRefresh || !held_) {
            return veltrakin::engine::makeErrorFuture<std::optional<std::string>>(
                std::runtime_error("the refresh found no service"));
        }
        return veltrakin::engine::makeReadyFuture(held_);
    }
    veltrakin::engine::Stream<int> changes() override {
        // The controller is dropped at once, so nothing ever adds a change to this stream.
        return veltrakin::engine::StreamController<int>().stream();
    }

  private:
    bool signedIn_;
    std::optional<std::string> held_;
};

// A signed-in player's write goes with a token or not at all: sent as signed
// out it would meet the rules' refusal, which the callers take as done.
TEST_F(FirestoreClientTest, ASignedInWriteWithoutAFreshTokenIsUnauthenticatedNeverSentSignedOut) {
    veltrakin::testing::put(backend_, "listings/stranded", beacon("someone-else", "x"));
    struct Case {
        const char* name;
        bool signedIn;
        std::optional<std::string> held;
        std::string code;
    } const cases[] = {
        {"the held token is refused, the refresh fails", true, "not.a.token", "unauthenticated"},
        {"no token can be had at all", true, std::nullopt, "unauthenticated"},
        // Signed out, the write goes without one, and the rules decide.
        {"signed out", false, std::nullopt, "permission-denied"},
    };
    // Each case builds a new client, so no token state carries over between cases.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FirestoreClient client(
            backend_.project(),
            veltrakin::firebase::FirestoreSettings{backend_.firestore(), false, {}},
            std::make_shared<StrandedTokens>(c.signedIn, c.held), loop_.scheduler());
        EXPECT_EQ(errorCode(loop_, client.update("listings/stranded", {{"status", "closed"}})),
                  c.code);
    }
    // Read as owner after all the cases: none of the three writes may have changed the document,
    // whatever code it reported.
    const auto doc = veltrakin::testing::getAsOwner(backend_, "listings/stranded");
    ASSERT_TRUE(doc.has_value());
    EXPECT_EQ(veltrakin::testing::textOf(*doc, "status"), "recruiting");
}

}  // namespace
