// The demo data of the run command and of the README's tour, served by the
// back end: every demo account is within the crew's rules (one open beacon
// at a time, Discord linked to post or to sit in a session, no more members
// than seats), and the tour's account can raise a beacon, join one and
// approve a request.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>

#include "backend_clients.h"

using namespace veltrakin::testing;

namespace {

using Op = fs::StructuredQuery::FieldFilter;

// The account the README's tour signs in with.
constexpr const char* kTourEmail = "ayla@demo.veltrakin.test";

// Holds what the tests need from one seed account; discordLinked is true when the seed entry
// carries a discordId key.
struct DemoAccount {
    std::string email;
    std::string password;
    bool discordLinked = false;
};

class DemoSeed : public ::testing::Test {
  protected:
    // Runs once for the whole suite, so both tests share one back end seeded from the demo file.
    // The same file is parsed again to learn each account's uid, email and password, and json::at
    // throws if a key is missing.
    static void SetUpTestSuite() {
        backend = new BackendProcess({.seedFile = BackendProcess::demoSeed()});
        std::ifstream in(BackendProcess::demoSeed());
        const json seed = json::parse(in);
        for (const auto& a : seed.at("accounts")) {
            accounts[a.at("uid").get<std::string>()] = {a.at("email"), a.at("password"),
                                                        a.contains("discordId")};
        }
    }
    static void TearDownTestSuite() {
        delete backend;
        backend = nullptr;
    }

    // Searches the seed accounts one by one and returns an empty string when no account has the
    // email, which callers assert against.
    static std::string uidOf(const std::string& email) {
        for (const auto& [uid, account] : accounts) {
            if (account.email == email) {
                return uid;
            }
        }
        return "";
    }
    // A missing field counts as 0, so a match without a headcount compares its member count
    // against zero.
    static int integerOf(const fs::Document& doc, const std::string& key) {
        auto it = doc.fields().find(key);
        return it == doc.fields().end() ? 0 : static_cast<int>(it->second.integer_value());
    }

    // The player's open beacons as the board counts them against the limit:
    // their recruiting beacons, and their open sessions that are in session.
    static int openBeaconsOf(const std::string& uid) {
        int count = 0;
        for (const auto& l : queryAsOwner(*backend, "listings", "posterUid", Op::EQUAL, uid)) {
            count += textOf(l, "status") == "recruiting" ? 1 : 0;
        }
        for (const auto& m : queryAsOwner(*backend, "matches", "posterUid", Op::EQUAL, uid)) {
            // A match without a string listingStatus falls back to being full: with headcount 3,
            // three members count as in session and two do not.
            const bool hasListingStatus = m.fields().count("listingStatus") > 0 &&
                                          m.fields().at("listingStatus").has_string_value();
            const bool full =
                static_cast<int>(textsOf(m, "memberUids").size()) >= integerOf(m, "headcount");
            const bool inSession =
                hasListingStatus ? textOf(m, "listingStatus") == "inSession" : full;
            // == binds tighter than &&, so a match counts only when its status is open and it is
            // in session.
            count += textOf(m, "status") == "open" && inSession ? 1 : 0;
        }
        return count;
    }

    // Both tests share these static inline members; accounts is keyed by uid, so iteration runs in
    // uid order.
    static inline BackendProcess* backend = nullptr;
    static inline std::map<std::string, DemoAccount> accounts;
};

// Each account must sign in to its own uid, carry a discordId claim exactly when the seed links
// Discord, and hold at most one open beacon.
TEST_F(DemoSeed, EveryAccountIsWithinTheRules) {
    ASSERT_FALSE(accounts.empty());
    for (const auto& [uid, account] : accounts) {
        SCOPED_TRACE(account.email);
        const Player player = signIn(*backend, account.email, account.password);
        EXPECT_EQ(player.uid, uid);
        EXPECT_EQ(claimsOf(player.idToken).contains("discordId"), account.discordLinked);
        EXPECT_LE(openBeaconsOf(uid), 1) << "the limit is one open beacon";
    }

    // Every recruiting beacon must be posted by a demo account with Discord linked; count is
    // checked first, so operator[] never inserts a blank account.
    const auto beacons = queryAsOwner(*backend, "listings", "status", Op::EQUAL, "recruiting");
    EXPECT_FALSE(beacons.empty());
    for (const auto& l : beacons) {
        const std::string poster = textOf(l, "posterUid");
        ASSERT_TRUE(accounts.count(poster)) << l.name() << " is posted by no demo account";
        EXPECT_TRUE(accounts[poster].discordLinked) << poster << " posts without Discord";
    }
    // Each open match must stay within its headcount, list no member twice and seat only
    // Discord-linked demo accounts.
    for (const auto& m : queryAsOwner(*backend, "matches", "status", Op::EQUAL, "open")) {
        const auto members = textsOf(m, "memberUids");
        EXPECT_LE(static_cast<int>(members.size()), integerOf(m, "headcount")) << m.name();
        EXPECT_EQ(std::set<std::string>(members.begin(), members.end()).size(), members.size())
            << m.name();
        for (const auto& member : members) {
            ASSERT_TRUE(accounts.count(member)) << member << " in " << m.name();
            EXPECT_TRUE(accounts[member].discordLinked) << member << " sits without Discord";
        }
    }
}

TEST_F(DemoSeed, TheToursAccountRaisesJoinsAndApproves) {
    const std::string uid = uidOf(kTourEmail);
    ASSERT_FALSE(uid.empty());
    // Starting from zero open beacons keeps the later createListing within the one-beacon limit
    // and makes the expected count of 1 after it meaningful.
    ASSERT_EQ(openBeaconsOf(uid), 0);
    Player tour = signIn(*backend, kTourEmail, accounts[uid].password);

    // Joins a demo beacon that takes anyone at once.
    const auto beacons = queryAsOwner(*backend, "listings", "status", Op::EQUAL, "recruiting");
    std::string open;
    for (const auto& l : beacons) {
        // A beacon without requiresApproval is treated as open to anyone.
        const auto approval = l.fields().find("requiresApproval");
        const bool asksApproval = approval != l.fields().end() && approval->second.boolean_value();
        if (textOf(l, "posterUid") != uid && !asksApproval) {
            // The listing id is the last segment of the document name, after the final '/'.
            open = l.name().substr(l.name().rfind('/') + 1);
            break;
        }
    }
    ASSERT_FALSE(open.empty());
    EXPECT_EQ(call(*backend, "joinMatch", {{"listingId", open}}, tour)["outcome"], "channelReady");

    // Raises a beacon that asks for approval; another demo player asks to join.
    const json beacon = {{"activity", "exploration"},
                         {"role", ""},
                         {"language", "en"},
                         {"beaconType", "activity"},
                         {"reward", nullptr},
                         {"headcount", 3},
                         {"system", nullptr},
                         {"note", "Tour beacon"},
                         {"ttlHours", 3},
                         {"requiresApproval", true}};
    const std::string id = call(*backend, "createListing", beacon, tour)["id"];
    EXPECT_EQ(openBeaconsOf(uid), 1);
    // Picks the first other Discord-linked account in uid order, because only linked players may
    // sit in a session.
    std::string other;
    for (const auto& [otherUid, account] : accounts) {
        if (otherUid != uid && account.discordLinked) {
            other = account.email;
            break;
        }
    }
    const Player requester = signIn(*backend, other, accounts[uidOf(other)].password);
    EXPECT_EQ(call(*backend, "joinMatch", {{"listingId", id}}, requester)["outcome"],
              "requestSent");

    // The beacon was just created, so exactly one request should exist for it; its id is again the
    // last segment of the name.
    const auto requests = queryAsOwner(*backend, "matchRequests", "listingId", Op::EQUAL, id);
    ASSERT_EQ(requests.size(), 1u);
    const std::string request = requests[0].name().substr(requests[0].name().rfind('/') + 1);
    // After approval, both the request's status and the match's member list must show the
    // requester.
    call(*backend, "approveMatch", {{"requestId", request}}, tour);
    EXPECT_EQ(textOf(*getAsOwner(*backend, "matchRequests/" + request), "status"), "approved");
    const auto members = textsOf(*getAsOwner(*backend, "matches/" + id), "memberUids");
    EXPECT_NE(std::find(members.begin(), members.end(), requester.uid), members.end());
}

}  // namespace
