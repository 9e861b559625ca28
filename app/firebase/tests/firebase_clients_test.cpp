// The application's Firebase clients over the real plug-ins and the local
// back end: the path every crew feature takes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "app/firebase/cloud_firestore.h"
#include "app/firebase/firebase_auth.h"
#include "app/firebase/firebase_startup.h"
#include "backend_clients.h"
#include "firebase_test_support.h"
#include "veltrakin/firebase/app.h"
#include "veltrakin/plugins/cloud_firestore_plugin.h"
#include "veltrakin/plugins/firebase_auth_plugin.h"
#include "veltrakin/plugins/firebase_core_plugin.h"

namespace {

using veltrakin::app::firebase::FieldValue;
using veltrakin::app::firebase::FirebaseAuth;
using veltrakin::app::firebase::FirebaseAuthException;
using veltrakin::app::firebase::FirebaseFirestore;
using veltrakin::app::firebase::FirebaseFirestoreException;
using veltrakin::app::firebase::QuerySnapshot;
using veltrakin::app::firebase::User;

// Each test runs against its own back end process, with the real core, auth and Firestore plug-ins
// on one messenger. SetUp creates the default app, and TearDown undoes every process-wide piece so
// the next test starts with none.
class FirebaseClientsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ::setenv("FIREBASE_AUTH_EMULATOR_HOST", backend_.auth().c_str(), 1);
        ::setenv("FIRESTORE_EMULATOR_HOST", backend_.firestore().c_str(), 1);
        // The project id is the back end's own; the other fields are fixed test values.
        veltrakin::app::firebase::FirebaseOptions options{veltrakin::app::Secret("test-api-key"),
                                                          "1:1:web:1",
                                                          "1",
                                                          backend_.project(),
                                                          "demo.firebaseapp.com",
                                                          "demo.appspot.com"};
        // Run to completion on the test loop before any test body, so every test starts with the
        // default app created.
        loop_.await(veltrakin::app::firebase::initializeFirebase(messenger_, options));
    }
    // Clears the application-side app table and auth state, then the plug-in's native apps, then
    // the messenger pointer, so a following SetUp finds no app on either side.
    void TearDown() override {
        veltrakin::app::firebase::FirebaseApp::resetForTesting();
        veltrakin::firebase::App::deleteAll();
        veltrakin::app::firebase::setFirebaseMessenger(nullptr);
        ::unsetenv("FIREBASE_AUTH_EMULATOR_HOST");
        ::unsetenv("FIRESTORE_EMULATOR_HOST");
    }

    // Turns a future's outcome into a comparable string: "" on success, "plugin/code" for a
    // FirebaseException, and "other: " plus what() for any other std::exception. The expectation
    // fails if the loop never sees the future ready.
    template <typename T>
    std::string codeOf(const veltrakin::engine::Future<T>& future) {
        future.ignore();
        EXPECT_TRUE(loop_.runUntil([&] { return future.isReady(); }));
        if (future.succeeded()) {
            return "";
        }
        try {
            std::rethrow_exception(future.error());
        } catch (const veltrakin::app::firebase::FirebaseException& error) {
            return error.plugin() + "/" + error.code();
        } catch (const std::exception& error) {
            return std::string("other: ") + error.what();
        }
    }

    // Members are built in declaration order, so the loop, back end and messenger exist before the
    // plug-ins that take messenger_ in their initialisers; they are destroyed in reverse, plug-ins
    // first.
    veltrakin::firebase::testing::TestLoop loop_;
    veltrakin::testing::BackendProcess backend_;
    veltrakin::engine::Messenger messenger_;
    veltrakin::plugins::FirebaseCorePlugin core_{messenger_};
    veltrakin::plugins::FirebaseAuthPlugin auth_{messenger_};
    veltrakin::plugins::CloudFirestorePlugin firestore_{messenger_};
};

// Follows the id-token stream through creation, sign-out, failed sign-ins and a fresh sign-in.
// Each successful sign-in or sign-out adds one event and failed attempts add none, giving four
// events in total.
TEST_F(FirebaseClientsTest, AuthenticationOverTheChannels) {
    FirebaseAuth& auth = FirebaseAuth::instance();
    EXPECT_FALSE(auth.currentUser().has_value());
    std::vector<std::optional<User>> events;
    auto subscription =
        auth.idTokenChanges().listen([&](const std::optional<User>& u) { events.push_back(u); });
    // The first event arrives on listening and reports the signed-out state.
    ASSERT_TRUE(loop_.runUntil([&] { return events.size() == 1; }));
    EXPECT_FALSE(events[0].has_value());

    std::string email = veltrakin::firebase::testing::uniqueEmail();
    auto created = loop_.await(auth.createUserWithEmailAndPassword(email, "correct-horse"));
    ASSERT_TRUE(created.user.has_value());
    EXPECT_EQ(auth.currentUser()->uid(), created.user->uid());
    EXPECT_EQ(auth.currentUser()->email(), email);
    EXPECT_FALSE(auth.currentUser()->displayName().has_value());
    loop_.await(auth.currentUser()->sendEmailVerification());
    auto token = loop_.await(auth.currentUser()->getIdTokenResult());
    // The token's "sub" claim is the user's uid, and the provider of an email-and-password account
    // is "password".
    EXPECT_EQ(token.claims.at("sub").asString(), created.user->uid());
    EXPECT_EQ(token.signInProvider, "password");
    ASSERT_TRUE(loop_.runUntil([&] { return events.size() == 2; }));
    EXPECT_EQ(events[1]->uid(), created.user->uid());

    loop_.await(auth.signOut());
    EXPECT_FALSE(auth.currentUser().has_value());
    ASSERT_TRUE(loop_.runUntil([&] { return events.size() == 3; }));
    EXPECT_FALSE(events[2].has_value());

    // Three calls while signed out: a wrong password maps to the auth plug-in's code, a reset mail
    // succeeds, and a made-up Google token fails with some code. None signs the user in, as the
    // next check and the fourth event's uid show.
    EXPECT_EQ(codeOf(auth.signInWithEmailAndPassword(email, "wrong-password")),
              "firebase_auth/wrong-password");
    EXPECT_EQ(codeOf(auth.sendPasswordResetEmail(email)), "");
    EXPECT_NE(codeOf(auth.signInWithCredential(
                  veltrakin::app::firebase::GoogleAuthProvider::credential("not-a-google-token"))),
              "");
    EXPECT_FALSE(auth.currentUser().has_value());

    loop_.await(auth.signInWithEmailAndPassword(email, "correct-horse"));
    ASSERT_TRUE(loop_.runUntil([&] { return events.size() == 4; }));
    EXPECT_EQ(events[3]->uid(), created.user->uid());
}

// Covers a filtered live query, a sub-collection write with a server time stamp, an update refused
// by the rules, an array-contains query, and the first listener still delivering after the
// sign-in.
TEST_F(FirebaseClientsTest, FirestoreOverTheChannels) {
    // Seeded through the back end helper before any client is signed in.
    veltrakin::testing::put(backend_, "listings/b1",
                            {{"status", "recruiting"}, {"posterUid", "someone"}, {"note", "hi"}});
    FirebaseFirestore& db = FirebaseFirestore::instance();
    std::vector<QuerySnapshot> board;
    std::vector<std::string> boardErrors;
    auto boardSubscription = db.collection("listings")
                                 .whereEqualTo("status", "recruiting")
                                 .snapshots()
                                 .listen([&](const QuerySnapshot& s) { board.push_back(s); },
                                         [&](std::exception_ptr e) {
                                             // Records only Firestore error codes; the last check
                                             // expects none.
                                             try {
                                                 std::rethrow_exception(e);
                                             } catch (const FirebaseFirestoreException& error) {
                                                 boardErrors.push_back(error.code());
                                             }
                                         });
    // The first snapshot must hold only b1, with its id, path and fields.
    ASSERT_TRUE(loop_.runUntil([&] { return !board.empty(); }));
    ASSERT_EQ(board.back().size(), 1u);
    EXPECT_EQ(board.back().docs[0].id(), "b1");
    EXPECT_EQ(board.back().docs[0].reference().path(), "listings/b1");
    EXPECT_EQ(board.back().docs[0].get("note").asString(), "hi");

    FirebaseAuth& auth = FirebaseAuth::instance();
    loop_.await(auth.createUserWithEmailAndPassword(veltrakin::firebase::testing::uniqueEmail(),
                                                    "correct-horse"));
    std::string uid = auth.currentUser()->uid();

    // A report: a sub-collection document with the server's time stamp.
    auto report = db.collection("listings").doc("b1").collection("reports").doc(uid);
    EXPECT_EQ(report.path(), "listings/b1/reports/" + uid);
    // An empty code means the write succeeded for the user who was just created and signed in.
    EXPECT_EQ(codeOf(report.set({{"at", FieldValue::serverTimestamp()}, {"reporterUid", uid}})),
              "");
    // Someone else's beacon cannot be closed.
    EXPECT_EQ(codeOf(db.collection("listings").doc("b1").update({{"status", "closed"}})),
              "cloud_firestore/permission-denied");

    // The player's sessions, by array membership.
    veltrakin::testing::put(backend_, "matches/s1",
                            {{"status", "open"}, {"memberUids", nlohmann::json::array({uid})}});
    // The control document: its member list lacks the uid, so only s1 may match.
    veltrakin::testing::put(backend_, "matches/s2",
                            {{"status", "open"}, {"memberUids", nlohmann::json::array({"other"})}});
    std::vector<QuerySnapshot> sessions;
    auto sessionSubscription = db.collection("matches")
                                   .whereArrayContains("memberUids", uid)
                                   .snapshots()
                                   .listen([&](const QuerySnapshot& s) { sessions.push_back(s); });
    ASSERT_TRUE(loop_.runUntil([&] { return !sessions.empty(); }));
    ASSERT_EQ(sessions.back().size(), 1u);
    EXPECT_EQ(sessions.back().docs[0].id(), "s1");

    // The board still delivers after the sign-in.
    veltrakin::testing::put(backend_, "listings/b2",
                            {{"status", "recruiting"}, {"posterUid", "x"}});
    // The board grows to two documents once b2 is put, and no error has reached its listener.
    ASSERT_TRUE(loop_.runUntil([&] { return board.back().size() == 2; }));
    EXPECT_TRUE(boardErrors.empty());
}

// A query the rules deny: the listener must get exactly one error and then its done callback,
// never a snapshot.
TEST_F(FirebaseClientsTest, ADeniedListenerGetsOneErrorWithItsCodeAndEnds) {
    FirebaseFirestore& db = FirebaseFirestore::instance();
    std::vector<std::string> errors;
    // Set by the third callback, the one that ends the stream.
    bool done = false;
    auto subscription = db.collection("matchRequests")
                            .whereEqualTo("posterUid", "nobody")
                            .snapshots()
                            .listen([](const QuerySnapshot&) { FAIL() << "no snapshot"; },
                                    [&](std::exception_ptr e) {
                                        try {
                                            std::rethrow_exception(e);
                                        } catch (const FirebaseFirestoreException& error) {
                                            errors.push_back(error.code());
                                        }
                                    },
                                    [&] { done = true; });
    ASSERT_TRUE(loop_.runUntil([&] { return done; }));
    // The bare code, without the "cloud_firestore/" prefix that codeOf would show.
    EXPECT_EQ(errors, std::vector<std::string>{"permission-denied"});
}

}  // namespace
