/*
 * Drives the local back end's Firestore Listen stream through the test Listener and checks what
 * each target receives. Tests write documents with put and remove, then wait with waitForSnapshot
 * or waitUntil. They then read either the raw responses or the per-target document maps that
 * Listener builds from them. The cases cover the first result and later changes, resuming with a
 * token before and after a restart, named and limited targets staying in step with the store, and
 * a target dropped when its document becomes unreadable. They also check that bad tokens and bad
 * queries are refused, and that the stream keeps working after a bad query.
 */
#include <algorithm>
#include <filesystem>
#include <limits>

#include <gtest/gtest.h>

#include "backend_clients.h"

using namespace veltrakin::testing;

namespace {

// Builds a minimal listing; only a status of recruiting puts it in the open-listings targets, as
// the closed ones below show.
json beacon(const std::string& status) {
    return {{"posterUid", "someone"}, {"status", status}, {"headcount", 2}, {"activity", "autre"}};
}

// Counts the responses from index from onward that satisfy pred, so a test can look only at what
// arrived after a saved position.
int count(const std::vector<fs::ListenResponse>& rs, std::size_t from,
          const std::function<bool(const fs::ListenResponse&)>& pred) {
    int n = 0;
    for (std::size_t i = from; i < rs.size(); ++i) {
        n += pred(rs[i]) ? 1 : 0;
    }
    return n;
}

TEST(FirestoreListen, InitialResultThenCreateUpdateAndDeleteFromAnotherClient) {
    BackendProcess b;
    put(b, "listings/a", beacon("recruiting"));
    put(b, "listings/closed", beacon("closed"));

    Listener listener(b);  // signed out: the open beacons are public
    listener.add(openListingsTarget(b, 2));
    // Returns the response index just past the snapshot, which later waits and counts use as their
    // starting point.
    std::size_t at = listener.waitForSnapshot(0);
    auto rs = listener.responses();
    ASSERT_GE(rs.size(), 4u);
    EXPECT_EQ(rs[0].target_change().target_change_type(), fs::TargetChange::ADD);
    // There must be exactly one CURRENT change, and it must carry a resume token that a later
    // stream can resume from.
    EXPECT_EQ(count(rs, 0,
                    [](const auto& r) {
                        return r.has_target_change() &&
                               r.target_change().target_change_type() ==
                                   fs::TargetChange::CURRENT &&
                               !r.target_change().resume_token().empty();
                    }),
              1);
    // The closed beacon is filtered out, which leaves only listings/a.
    EXPECT_EQ(listener.documents(2).size(), 1u);
    EXPECT_TRUE(listener.documents(2).count(documentName(b, "listings/a")));

    put(b, "listings/b", beacon("recruiting"));
    at = listener.waitForSnapshot(at);
    EXPECT_EQ(listener.documents(2).size(), 2u);

    // Leaves the query but still exists: a remove, not a delete.
    put(b, "listings/a", beacon("closed"));
    // Keeping the old position means the count looks only at responses caused by this write.
    std::size_t before = at;
    at = listener.waitForSnapshot(at);
    rs = listener.responses();
    EXPECT_EQ(count(rs, before, [](const auto& r) { return r.has_document_remove(); }), 1);
    EXPECT_EQ(listener.documents(2).size(), 1u);

    remove(b, "listings/b");
    before = at;
    at = listener.waitForSnapshot(at);
    rs = listener.responses();
    // A document that no longer exists arrives as a delete rather than a remove.
    EXPECT_EQ(count(rs, before, [](const auto& r) { return r.has_document_delete(); }), 1);
    EXPECT_TRUE(listener.documents(2).empty());

    // Removing the target is confirmed.
    listener.remove(2);
    EXPECT_TRUE(listener.waitUntil([](const auto& all) {
        return all.back().has_target_change() &&
               all.back().target_change().target_change_type() == fs::TargetChange::REMOVE;
    }));
}

TEST(FirestoreListen, ResumingSendsOnlyWhatChangedMeanwhile) {
    BackendProcess b;
    put(b, "listings/stays", beacon("recruiting"));
    put(b, "listings/changes", beacon("recruiting"));
    put(b, "listings/goes", beacon("recruiting"));
    std::string token;
    {
        // This listener is destroyed at the end of the block, so the writes below happen while no
        // stream is open.
        Listener first(b);
        first.add(openListingsTarget(b, 4));
        first.waitForSnapshot(0);
        token = first.lastResumeToken();
    }
    ASSERT_FALSE(token.empty());
    // The listing stays recruiting, so it is still in the query but with new content.
    put(b, "listings/changes", {{"status", "recruiting"}, {"note", "edited"}});
    remove(b, "listings/goes");
    put(b, "listings/new", beacon("recruiting"));

    Listener second(b);
    second.add(openListingsTarget(b, 4, token));
    second.waitForSnapshot(0);
    auto rs = second.responses();
    std::set<std::string> sent;
    // A known token must not cause a RESET. Only the edited and the new listing are sent, the
    // unchanged one is not resent, and the deleted one comes as a delete.
    for (const auto& r : rs) {
        EXPECT_FALSE(r.has_target_change() &&
                     r.target_change().target_change_type() == fs::TargetChange::RESET);
        if (r.has_document_change()) {
            sent.insert(r.document_change().document().name());
        }
    }
    EXPECT_EQ(sent, (std::set<std::string>{documentName(b, "listings/changes"),
                                           documentName(b, "listings/new")}));
    EXPECT_EQ(count(rs, 0,
                    [&](const auto& r) {
                        return r.has_document_delete() &&
                               r.document_delete().document() == documentName(b, "listings/goes");
                    }),
              1);
}

// Rounds of writes, each ended by a marker write to the open beacons; after
// every round each target holds exactly what the store holds for it: the
// open beacons, the first two of them by name (a window other writes move),
// and two named documents.
TEST(FirestoreListen, EveryTargetFollowsTheStoreThroughRoundsOfWrites) {
    BackendProcess b;
    put(b, "listings/b", beacon("recruiting"));
    put(b, "listings/d", beacon("recruiting"));
    put(b, "listings/e", beacon("closed"));

    Listener listener(b, "owner");
    listener.add(openListingsTarget(b, 2));
    // Target 4 runs the same query cut to its first two results, so writes to other listings can
    // push documents in and out of it.
    fs::Target firstTwo = openListingsTarget(b, 4);
    firstTwo.mutable_query()->mutable_structured_query()->mutable_limit()->set_value(2);
    listener.add(firstTwo);
    // Target 6 names two documents directly; listings/e is closed but still belongs here, because
    // a named target does not filter by status.
    fs::Target named;
    named.set_target_id(6);
    named.mutable_documents()->add_documents(documentName(b, "listings/d"));
    named.mutable_documents()->add_documents(documentName(b, "listings/e"));
    listener.add(named);

    // The marker is always recruiting and sorts after every other name, so it shows up in target 2
    // but never in the two-wide window. Waiting for this round's marker with isGlobalPoint true on
    // the last response means all earlier writes have been delivered.
    auto check = [&](const std::string& round) {
        put(b, "listings/zz-marker", {{"status", "recruiting"}, {"round", round}});
        ASSERT_TRUE(listener.waitUntil([&](const auto& rs) {
            auto docs = Listener::documentsIn(rs, 2);
            auto marker = docs.find(documentName(b, "listings/zz-marker"));
            return marker != docs.end() && textOf(marker->second, "round") == round &&
                   isGlobalPoint(rs.back());
        })) << round;
        // The expected result is read back from the store itself and sorted to match the
        // name-ordered document maps.
        std::vector<std::string> open;
        for (const auto& doc : queryAsOwner(
                 b, "listings", "status", fs::StructuredQuery::FieldFilter::EQUAL, "recruiting")) {
            open.push_back(doc.name());
        }
        std::sort(open.begin(), open.end());
        auto namesOf = [](const std::map<std::string, fs::Document>& docs) {
            std::vector<std::string> out;
            for (const auto& [name, doc] : docs) {
                out.push_back(name);
            }
            return out;
        };
        EXPECT_EQ(namesOf(listener.documents(2)), open) << round;
        // With fewer than two open listings, the window holds all of them.
        std::vector<std::string> window(open.begin(),
                                        open.begin() + std::min<std::size_t>(2, open.size()));
        EXPECT_EQ(namesOf(listener.documents(4)), window) << round;
        std::vector<std::string> present;
        // Only the named documents that still exist should remain in target 6.
        for (const char* path : {"listings/d", "listings/e"}) {
            if (getAsOwner(b, path)) {
                present.push_back(documentName(b, path));
            }
        }
        EXPECT_EQ(namesOf(listener.documents(6)), present) << round;
        for (const auto& [name, doc] : listener.documents(2)) {
            // Adding 11, the length of /documents/, leaves the path relative to the database,
            // which is what getAsOwner takes.
            auto stored = getAsOwner(b, name.substr(name.find("/documents/") + 11));
            ASSERT_TRUE(stored) << name;
            // Matching update times show that the listener holds the latest version, not just the
            // right names.
            EXPECT_EQ(stored->update_time().seconds(), doc.update_time().seconds()) << name;
            EXPECT_EQ(stored->update_time().nanos(), doc.update_time().nanos()) << name;
        }
    };
    check("start");
    put(b, "listings/a", beacon("recruiting"));  // enters, and pushes d out of the window
    // Now open are a, b, c, d and the marker, and the window is a and b.
    put(b, "listings/c", beacon("recruiting"));
    check("entered");
    put(b, "listings/a", beacon("closed"));  // leaves both; b and c make the window
    put(b, "listings/e", beacon("recruiting"));
    put(b, "listings/b", {{"status", "recruiting"}, {"note", "edited"}});
    // Now open are b, c, d, e and the marker, and the window is b and c.
    check("moved");
    remove(b, "listings/b");
    remove(b, "listings/d");
    // After this round, open are c, e and the marker, the window is c and e, and only e of the
    // named pair exists.
    put(b, "listings/f", beacon("recruiting"));
    put(b, "listings/f", beacon("closed"));  // in and out between two refreshes
    check("removed");
}

TEST(FirestoreListen, AfterARestartAnUnknownResumeTokenGetsResetAndTheFullResult) {
    auto dir = std::filesystem::path(::testing::TempDir()) / "listen-restart";
    // The directory is cleared first, so the back end starts from an empty data directory on every
    // run.
    std::filesystem::remove_all(dir);
    // Giving a data directory lets state outlive the stop and start below.
    BackendProcess b({.dataDir = dir.string()});
    Player p = signUp(b, "keeper@example.com");
    put(b, "listings/one", beacon("recruiting"));
    put(b, "listings/two", beacon("recruiting"));
    std::string token;
    {
        Listener first(b, p.idToken);
        first.add(openListingsTarget(b, 1));
        first.waitForSnapshot(0);
        token = first.lastResumeToken();
    }
    // stop returns the process's exit status, which must be 0 before the same directory is opened
    // again.
    ASSERT_EQ(b.stop(), 0);
    b.start();

    // State, accounts and the signing key survived: the same ID token still works.
    Listener second(b, p.idToken);
    // The token from before the restart is not recognized, so the target is reset once and then
    // sent both open listings in full.
    second.add(openListingsTarget(b, 1, token));
    second.waitForSnapshot(0);
    auto rs = second.responses();
    EXPECT_EQ(count(rs, 0,
                    [](const auto& r) {
                        return r.has_target_change() &&
                               r.target_change().target_change_type() == fs::TargetChange::RESET;
                    }),
              1);
    EXPECT_EQ(second.documents(1).size(), 2u);
    refresh(b, p);
}

TEST(FirestoreListen, ATargetWhoseDocumentIsNoLongerReadableIsRemovedWithPermissionDenied) {
    BackendProcess b;
    Player alice = signUp(b, "alice@example.com");
    // Alice is a member of both matches; m1 also lists bob.
    put(b, "matches/m1", {{"memberUids", json::array({alice.uid, "bob"})}, {"note", "one"}});
    put(b, "matches/m2", {{"memberUids", json::array({alice.uid})}, {"note", "two"}});

    Listener listener(b, alice.idToken);
    fs::Target session;
    // Target 7 follows m1 by name, and target 8 queries every match whose memberUids contains
    // Alice.
    session.set_target_id(7);
    session.mutable_documents()->add_documents(documentName(b, "matches/m1"));
    listener.add(session);
    listener.add(queryTarget(b, 8, "matches", "memberUids",
                             fs::StructuredQuery::FieldFilter::ARRAY_CONTAINS, alice.uid));
    ASSERT_TRUE(listener.waitUntil([](const auto& rs) {
        return Listener::documentsIn(rs, 7).size() == 1 &&
               Listener::documentsIn(rs, 8).size() == 2 && isGlobalPoint(rs.back());
    }));
    // Marks where the responses caused by the coming write begin.
    std::size_t at = listener.responses().size();

    // She leaves the session; the next change of it is not hers to read.
    put(b, "matches/m1", {{"memberUids", json::array({"bob"})}, {"note", "one, later"}});
    ASSERT_TRUE(listener.waitUntil([](const auto& rs) {
        for (const auto& r : rs) {
            if (r.has_target_change() &&
                r.target_change().target_change_type() == fs::TargetChange::REMOVE &&
                r.target_change().cause().code() == grpc::StatusCode::PERMISSION_DENIED) {
                return true;
            }
        }
        return false;
    }));
    listener.waitForSnapshot(at);
    // The content she may no longer read is never sent, and the only target change with a cause is
    // for target 7 alone.
    for (const auto& r : listener.responses()) {
        if (r.has_document_change()) {
            EXPECT_NE(textOf(r.document_change().document(), "note"), "one, later");
        }
        if (r.has_target_change() && r.target_change().has_cause()) {
            EXPECT_EQ(std::vector<int>(r.target_change().target_ids().begin(),
                                       r.target_change().target_ids().end()),
                      std::vector<int>{7});
        }
    }
    // The query target goes on: the session just left its result.
    EXPECT_EQ(listener.documents(8).size(), 1u);
    EXPECT_TRUE(listener.documents(8).count(documentName(b, "matches/m2")));
}

TEST(FirestoreListen, ABadTokenEndsTheStreamUnauthenticated) {
    BackendProcess b;
    auto stub = firestoreStub(b);
    grpc::ClientContext context;
    // A token that cannot be verified makes the server close the stream before sending any
    // response.
    authorize(context, "not-a-token");
    auto stream = stub->Listen(&context);
    fs::ListenResponse r;
    EXPECT_FALSE(stream->Read(&r));
    EXPECT_EQ(stream->Finish().error_code(), grpc::StatusCode::UNAUTHENTICATED);
}

// Queries that name an invalid field path anywhere, or carry a time stamp out
// of range, are refused before any document is read, on both query paths.
TEST(FirestoreListen, BadQueriesAreRefusedAndTheBackEndGoesOn) {
    using Query = fs::StructuredQuery;
    BackendProcess b;
    put(b, "listings/a", beacon("recruiting"));
    // Copies the open-listings query as target 3 and applies one edit to its structured query.
    auto bad = [&](const std::function<void(Query&)>& edit) {
        fs::Target t = openListingsTarget(b, 3);
        edit(*t.mutable_query()->mutable_structured_query());
        return t;
    };
    auto unary = [](Query::Filter& f, Query::UnaryFilter::Operator op, const std::string& path) {
        f.mutable_unary_filter()->set_op(op);
        f.mutable_unary_filter()->mutable_field()->set_field_path(path);
    };
    // Setting the composite filter replaces the oneof in where, so the original filter is copied
    // first and added back as the first AND branch. The returned empty branch then receives the
    // bad filter.
    auto andWith = [](Query& q) {
        Query::Filter kept = q.where();
        auto* both = q.mutable_where()->mutable_composite_filter();
        both->set_op(Query::CompositeFilter::AND);
        *both->add_filters() = kept;
        return both->add_filters();
    };
    // Empty segments in a..b, x. and .note, an empty path, a missing unary operator and an
    // out-of-range time stamp are among the cases that must be refused.
    struct Case {
        const char* what;
        fs::Target target;
    } cases[] = {
        {"order by a..b",
         bad([](Query& q) { q.add_order_by()->mutable_field()->set_field_path("a..b"); })},
        {"order by the empty path",
         bad([](Query& q) { q.add_order_by()->mutable_field()->set_field_path(""); })},
        {"unary filter on the empty path",
         bad([&](Query& q) { unary(*andWith(q), Query::UnaryFilter::IS_NULL, ""); })},
        {"unary filter inside a composite",
         bad([&](Query& q) { unary(*andWith(q), Query::UnaryFilter::IS_NAN, "x."); })},
        {"unary filter without an operator",
         bad([&](Query& q) { unary(*andWith(q), Query::UnaryFilter::OPERATOR_UNSPECIFIED, "x"); })},
        {"field filter inside a composite", bad([&](Query& q) {
             auto* f = andWith(q)->mutable_field_filter();
             f->set_op(Query::FieldFilter::EQUAL);
             f->mutable_field()->set_field_path(".note");
             f->mutable_value()->set_string_value("x");
         })},
        {"projection",
         bad([](Query& q) { q.mutable_select()->add_fields()->set_field_path("a..b"); })},
        {"cursor",
         bad([](Query& q) { q.mutable_start_at()->add_values()->set_string_value("a"); })},
        {"time stamp past the year 9999", bad([&](Query& q) {
             auto* f = andWith(q)->mutable_field_filter();
             f->set_op(Query::FieldFilter::LESS_THAN);
             f->mutable_field()->set_field_path("createdAt");
             f->mutable_value()->mutable_timestamp_value()->set_seconds(
                 std::numeric_limits<std::int64_t>::max());
         })},
    };
    // Each case is also sent through the unary RunQuery path.
    auto stub = firestoreStub(b);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            // This scope closes each case's stream before the RunQuery check runs.
            Listener listener(b);
            listener.add(c.target);
            EXPECT_EQ(targetOutcome(listener, 3), grpc::StatusCode::INVALID_ARGUMENT);
        }
        grpc::ClientContext context;
        authorize(context, "");
        fs::RunQueryRequest request;
        request.set_parent(c.target.query().parent());
        *request.mutable_structured_query() = c.target.query().structured_query();
        auto reader = stub->RunQuery(&context, request);
        fs::RunQueryResponse r;
        // The reader is drained before Finish, as gRPC expects for a server stream.
        while (reader->Read(&r)) {
        }
        EXPECT_EQ(reader->Finish().error_code(), grpc::StatusCode::INVALID_ARGUMENT);
    }
    // A resume time out of range is refused as well.
    fs::Target late = openListingsTarget(b, 3);
    // Max int64 seconds is out of range as a resume read time.
    late.mutable_read_time()->set_seconds(std::numeric_limits<std::int64_t>::max());
    Listener listener(b);
    listener.add(late);
    EXPECT_EQ(targetOutcome(listener, 3), grpc::StatusCode::INVALID_ARGUMENT);

    // The same stream, and the back end, go on answering.
    listener.add(openListingsTarget(b, 4));
    // A good target added on the same stream after a refusal is still answered, and it gets the
    // one open listing.
    EXPECT_EQ(targetOutcome(listener, 4), grpc::StatusCode::OK);
    EXPECT_EQ(listener.documents(4).size(), 1u);
}

}  // namespace
