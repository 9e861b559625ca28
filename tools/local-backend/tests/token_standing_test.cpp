// An ID token stays well signed for its hour whatever happens to its account.
// Every service must still refuse it once the account's sessions were revoked
// (a Google sign-in took the address from an unproven password), once the
// account was deleted, and while it is disabled.

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "backend_clients.h"

using namespace veltrakin::testing;

namespace {

std::string codeName(grpc::StatusCode code) {
    switch (code) {
        case grpc::StatusCode::OK:
            return "ok";
        case grpc::StatusCode::PERMISSION_DENIED:
            return "PERMISSION_DENIED";
        case grpc::StatusCode::UNAUTHENTICATED:
            return "UNAUTHENTICATED";
        default:
            return "code " + std::to_string(static_cast<int>(code));
    }
}

// What each service answers a token: "ok" or its error.
std::string lookup(BackendProcess& b, const std::string& token) {
    auto r = identity(b, "lookup", {{"idToken", token}});
    return r.status == 200 ? "ok" : r.body_json()["error"].value("message", r.body);
}

std::string callableWith(BackendProcess& b, const std::string& token) {
    auto r = callable(b, "beginDiscordLink", {{"platform", "desktop"}}, token);
    return r.status == 200 ? "ok" : r.body_json()["error"].value("status", r.body);
}

std::string getDocument(BackendProcess& b, const std::string& token) {
    auto stub = firestoreStub(b);
    grpc::ClientContext context;
    authorize(context, token);
    fs::GetDocumentRequest request;
    request.set_name(documentName(b, "listings/open"));
    fs::Document doc;
    return codeName(stub->GetDocument(&context, request, &doc).error_code());
}

std::string runQuery(BackendProcess& b, const std::string& token) {
    auto stub = firestoreStub(b);
    grpc::ClientContext context;
    authorize(context, token);
    fs::RunQueryRequest request;
    request.set_parent("projects/" + b.project() + "/databases/(default)/documents");
    *request.mutable_structured_query() = openListingsTarget(b, 1).query().structured_query();
    auto reader = stub->RunQuery(&context, request);
    fs::RunQueryResponse r;
    while (reader->Read(&r)) {
    }
    return codeName(reader->Finish().error_code());
}

std::string commitReport(BackendProcess& b, const std::string& token, const std::string& listing,
                         const std::string& uid) {
    return codeName(commit(b, token, {reportWrite(b, listing, uid)}).error_code());
}

// A write stream: the handshake, then one message with a report.
std::string writeReport(BackendProcess& b, const std::string& token, const std::string& listing,
                        const std::string& uid) {
    auto stub = firestoreStub(b);
    grpc::ClientContext context;
    authorize(context, token);
    auto stream = stub->Write(&context);
    fs::WriteRequest request;
    request.set_database("projects/" + b.project() + "/databases/(default)");
    fs::WriteResponse response;
    if (!stream->Write(request) || !stream->Read(&response)) {
        return codeName(stream->Finish().error_code());
    }
    fs::WriteRequest next;
    next.set_stream_token(response.stream_token());
    *next.add_writes() = reportWrite(b, listing, uid);
    stream->Write(next);
    bool answered = stream->Read(&response);
    stream->WritesDone();
    auto status = stream->Finish();
    return status.ok() && !answered ? "no answer" : codeName(status.error_code());
}

std::string listen(BackendProcess& b, const std::string& token) {
    Listener listener(b, token);
    listener.add(openListingsTarget(b, 5));
    return codeName(targetOutcome(listener, 5));
}

json beacon() {
    return {{"posterUid", "someone"}, {"status", "recruiting"}, {"headcount", 2}};
}

TEST(TokenStanding, EveryServiceRefusesRevokedDeletedAndDisabledAccountsTokens) {
    auto dir = std::filesystem::path(::testing::TempDir()) / "token-standing";
    std::filesystem::remove_all(dir);
    BackendProcess b({.dataDir = dir.string()});
    put(b, "listings/open", beacon());
    // Each case files its reports under beacons of its own.
    for (const char* id : {"c1", "w1", "c2", "w2", "c3", "w3", "c4", "w4", "c5", "w5"}) {
        put(b, std::string("listings/") + id, beacon());
    }

    Player current = signUp(b, "current@example.com");
    // Someone registers the owner's address first, with a password never proven.
    Player attacker = signUp(b, "owner@example.com", "squatter-1");
    Player deleted = signUp(b, "leaving@example.com");
    Player disabled = signUp(b, "disabled@example.com");

    // Link tickets asked for before each token went bad, and a listener of
    // the attacker's open from before the revocation.
    auto ticketOf = [&](const Player& p) {
        return callable(b, "beginDiscordLink", {{"platform", "desktop"}}, p.idToken)
            .body_json()["result"]
            .value("ticket", "");
    };
    std::string currentTicket = ticketOf(current);
    std::string attackerTicket = ticketOf(attacker);
    std::string deletedTicket = ticketOf(deleted);
    Listener attackerListener(b, attacker.idToken);
    attackerListener.add(openListingsTarget(b, 9));
    ASSERT_EQ(targetOutcome(attackerListener, 9), grpc::StatusCode::OK);

    // The owner signs in with Google: the password and its sessions go.
    json owner = googleSignIn(b, "owner@example.com");
    ASSERT_EQ(owner["localId"], attacker.uid);
    EXPECT_EQ(call(b, "deleteAccount", nullptr, deleted), nullptr);

    // The next change the attacker's listener would see ends its target.
    std::size_t seen = attackerListener.responses().size();
    put(b, "listings/open", {{"posterUid", "someone"}, {"status", "recruiting"}, {"note", "new"}});
    EXPECT_TRUE(attackerListener.waitUntil([&](const auto& rs) {
        for (std::size_t i = seen; i < rs.size(); ++i) {
            if (rs[i].has_document_change()) {
                ADD_FAILURE() << "the revoked listener got "
                              << rs[i].document_change().DebugString();
            }
            if (rs[i].target_change().target_change_type() == fs::TargetChange::REMOVE &&
                rs[i].target_change().cause().code() == grpc::StatusCode::PERMISSION_DENIED) {
                return true;
            }
        }
        return false;
    }));

    // discordCallback takes a ticket only while the token it was asked with stands.
    EXPECT_EQ(finishDiscordLink(b, currentTicket).status, 200);
    auto linked = finishDiscordLink(b, attackerTicket);
    EXPECT_EQ(linked.status, 401) << linked.body;
    EXPECT_EQ(finishDiscordLink(b, deletedTicket).status, 404);
    Player ownerPlayer{attacker.uid, owner["idToken"], owner["refreshToken"], attacker.email};
    refresh(b, ownerPlayer);
    EXPECT_FALSE(claimsOf(ownerPlayer.idToken).contains("discordId"));

    // The account is disabled while the back end is down (state and key stay).
    ASSERT_EQ(b.stop(), 0);
    std::ifstream in(dir / "accounts.json");
    json accounts = json::parse(in);
    in.close();
    for (auto& a : accounts["accounts"]) {
        a["disabled"] = a["uid"] == disabled.uid;
    }
    std::ofstream(dir / "accounts.json") << accounts.dump();
    b.start();

    struct Case {
        const char* what;
        std::string token;
        std::string uid;
        std::string authError;  // accounts:lookup
        std::string callableError;
        std::string firestoreError;  // every Firestore call
    } cases[] = {
        {"current", current.idToken, current.uid, "ok", "ok", "ok"},
        {"issued before the revocation", attacker.idToken, attacker.uid, "INVALID_ID_TOKEN",
         "UNAUTHENTICATED", "PERMISSION_DENIED"},
        {"owner after the revocation", ownerPlayer.idToken, attacker.uid, "ok", "ok", "ok"},
        {"deleted account", deleted.idToken, deleted.uid, "USER_NOT_FOUND", "UNAUTHENTICATED",
         "PERMISSION_DENIED"},
        {"disabled account", disabled.idToken, disabled.uid, "USER_DISABLED", "UNAUTHENTICATED",
         "PERMISSION_DENIED"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string id = std::to_string(++n);
        EXPECT_EQ(lookup(b, c.token), c.authError);
        EXPECT_EQ(callableWith(b, c.token), c.callableError);
        EXPECT_EQ(getDocument(b, c.token), c.firestoreError) << "GetDocument";
        EXPECT_EQ(runQuery(b, c.token), c.firestoreError) << "RunQuery";
        EXPECT_EQ(commitReport(b, c.token, "c" + id, c.uid), c.firestoreError) << "Commit";
        EXPECT_EQ(writeReport(b, c.token, "w" + id, c.uid), c.firestoreError) << "Write";
        EXPECT_EQ(listen(b, c.token), c.firestoreError) << "Listen";
        EXPECT_EQ(getAsOwner(b, "listings/c" + id + "/reports/" + c.uid).has_value(),
                  c.firestoreError == "ok");
    }
}

}  // namespace
