/*
 * Checks the back end's security rules through its Firestore gRPC surface. The fixture seeds a
 * recruiting beacon owned by alice. Each test then drives listens or commits as alice, bob or a
 * signed-out caller, and compares the status each one gets with the expected one. listenAllowed
 * turns a listen target into a yes or no: CURRENT means allowed, and removal with
 * PERMISSION_DENIED means refused. The write tests then read documents back as owner to show that
 * refused writes changed nothing, and that a commit with one refused write applies none of its
 * writes.
 */
#include <gtest/gtest.h>

#include "backend_suite.h"

using namespace veltrakin::testing;
using Op = fs::StructuredQuery::FieldFilter;

namespace {

class FirestoreRules : public TwoPlayerSuite {
  protected:
    // Runs before every test, so each case starts from the same recruiting beacon posted by alice.
    // Its note field lets the update tests show that fields outside an update mask survive.
    void SetUp() override {
        put(*backend, "listings/alices",
            {{"posterUid", alice->uid}, {"status", "recruiting"}, {"note", "n"}});
    }
};

// Whether a listen target is accepted (CURRENT) or removed with PERMISSION_DENIED.
bool listenAllowed(BackendProcess& b, const std::string& token, const fs::Target& target) {
    Listener l(b, token);
    l.add(target);
    auto outcome = targetOutcome(l, target.target_id());
    // A deadline means the target got neither answer. That fails the test, and the call still
    // falls through and reports the target as refused.
    EXPECT_NE(outcome, grpc::StatusCode::DEADLINE_EXCEEDED);
    // Any outcome other than OK has to be a rules denial. Other errors fail the test instead of
    // passing as "not allowed".
    if (outcome != grpc::StatusCode::OK) {
        EXPECT_EQ(outcome, grpc::StatusCode::PERMISSION_DENIED);
        return false;
    }
    return true;
}

TEST_F(FirestoreRules, ListenQueries) {
    auto& b = *backend;
    // Every case reuses target id 1. This is safe because listenAllowed opens a fresh Listener per
    // case, so ids never meet on one stream.
    struct Case {
        const char* what;
        std::string token;
        fs::Target target;
        bool allowed;
    } cases[] = {
        {"open beacons, signed out", "", openListingsTarget(b, 1), true},
        {"open beacons, signed in", alice->idToken, openListingsTarget(b, 1), true},
        {"closed beacons", alice->idToken,
         queryTarget(b, 1, "listings", "status", Op::EQUAL, "closed"), false},
        {"own sessions", alice->idToken,
         queryTarget(b, 1, "matches", "memberUids", Op::ARRAY_CONTAINS, alice->uid), true},
        {"sessions signed out", "",
         queryTarget(b, 1, "matches", "memberUids", Op::ARRAY_CONTAINS, alice->uid), false},
        {"someone else's sessions", bob->idToken,
         queryTarget(b, 1, "matches", "memberUids", Op::ARRAY_CONTAINS, alice->uid), false},
        {"own requests", alice->idToken,
         queryTarget(b, 1, "matchRequests", "posterUid", Op::EQUAL, alice->uid), true},
        {"someone else's requests", bob->idToken,
         queryTarget(b, 1, "matchRequests", "posterUid", Op::EQUAL, alice->uid), false},
        {"another collection", alice->idToken,
         queryTarget(b, 1, "users", "uid", Op::EQUAL, alice->uid), false},
    };
    // The case's description goes into the failure message, so a mismatch names the query that was
    // misjudged.
    for (auto& c : cases) {
        EXPECT_EQ(listenAllowed(b, c.token, c.target), c.allowed) << c.what;
    }
}

TEST_F(FirestoreRules, ClosingABeacon) {
    auto& b = *backend;
    // One close write is shared by several cases. Its mask names only status, so a successful
    // commit touches that field and leaves note alone.
    auto close = updateWrite(b, "listings/alices", {{"status", "closed"}}, {"status"});
    // The owner's successful close comes last, so every refusal before it runs against the
    // still-recruiting beacon. The missing beacon expects NOT_FOUND, not a rules denial.
    const WriteCase cases[] = {
        {"someone else's beacon", bob->idToken, close, grpc::StatusCode::PERMISSION_DENIED},
        {"signed out", "", close, grpc::StatusCode::PERMISSION_DENIED},
        {"another field", alice->idToken,
         updateWrite(b, "listings/alices", {{"note", "x"}}, {"note"}),
         grpc::StatusCode::PERMISSION_DENIED},
        {"status other than closed", alice->idToken,
         updateWrite(b, "listings/alices", {{"status", "inSession"}}, {"status"}),
         grpc::StatusCode::PERMISSION_DENIED},
        {"missing beacon", alice->idToken,
         updateWrite(b, "listings/none", {{"status", "closed"}}, {"status"}),
         grpc::StatusCode::NOT_FOUND},
        {"own beacon", alice->idToken, close, grpc::StatusCode::OK},
    };
    for (auto& c : cases) {
        EXPECT_EQ(commit(b, c.token, {c.write}).error_code(), c.code) << c.what;
    }
    auto doc = getAsOwner(b, "listings/alices");
    ASSERT_TRUE(doc);
    EXPECT_EQ(textOf(*doc, "status"), "closed");
    // An unchanged note shows that the masked update wrote status alone.
    EXPECT_EQ(textOf(*doc, "note"), "n");
}

TEST_F(FirestoreRules, ReportsAndEverythingElse) {
    auto& b = *backend;
    // The delete write is built by hand, because updateWrite only produces updates.
    fs::Write del;
    del.set_delete_(documentName(b, "listings/alices"));
    // This report sets at to the literal string "now" rather than a server timestamp, which the
    // rules refuse.
    auto asLiteral = updateWrite(b, "listings/alices/reports/" + bob->uid,
                                 {{"reporterUid", bob->uid}, {"at", "now"}}, {}, false);
    // "own report" must run before "second report". The second then meets an existing report
    // document and is refused.
    const WriteCase cases[] = {
        {"report as someone else", bob->idToken, reportWrite(b, "alices", alice->uid),
         grpc::StatusCode::PERMISSION_DENIED},
        {"report without server time", bob->idToken, asLiteral,
         grpc::StatusCode::PERMISSION_DENIED},
        {"report on a missing beacon", bob->idToken, reportWrite(b, "none", bob->uid),
         grpc::StatusCode::PERMISSION_DENIED},
        {"own report", bob->idToken, reportWrite(b, "alices", bob->uid), grpc::StatusCode::OK},
        {"second report", bob->idToken, reportWrite(b, "alices", bob->uid),
         grpc::StatusCode::PERMISSION_DENIED},
        {"delete a beacon", alice->idToken, del, grpc::StatusCode::PERMISSION_DENIED},
        {"create a beacon", alice->idToken,
         updateWrite(b, "listings/mine", {{"posterUid", alice->uid}, {"status", "recruiting"}}, {},
                     false),
         grpc::StatusCode::PERMISSION_DENIED},
        {"write a session", alice->idToken,
         updateWrite(b, "matches/x", {{"memberUids", json::array({alice->uid})}}, {}, false),
         grpc::StatusCode::PERMISSION_DENIED},
    };
    for (auto& c : cases) {
        EXPECT_EQ(commit(b, c.token, {c.write}).error_code(), c.code) << c.what;
    }
    auto report = getAsOwner(b, "listings/alices/reports/" + bob->uid);
    ASSERT_TRUE(report);
    EXPECT_EQ(textOf(*report, "reporterUid"), bob->uid);
    // The stored at field is a timestamp, not text, which shows that the accepted report used a
    // server-time transform.
    EXPECT_TRUE(report->fields().at("at").has_timestamp_value());
}

TEST_F(FirestoreRules, ADeniedWriteLeavesTheWholeCommitUndone) {
    auto& b = *backend;
    // The first write alone would be allowed; the second changes note, which the rules refuse.
    auto ok = updateWrite(b, "listings/alices", {{"status", "closed"}}, {"status"});
    auto denied = updateWrite(b, "listings/alices", {{"note", "x"}}, {"note"});
    EXPECT_EQ(commit(b, alice->idToken, {ok, denied}).error_code(),
              grpc::StatusCode::PERMISSION_DENIED);
    // Status still reads recruiting, so the allowed close in the same commit was not applied
    // either.
    EXPECT_EQ(textOf(*getAsOwner(b, "listings/alices"), "status"), "recruiting");
}

}  // namespace
