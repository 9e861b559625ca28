// The two repositories against the local back end, through the
// application's Firebase clients and the host's plug-ins: the live queries
// and their records, the callables, and the direct writes with the failures
// they swallow.
// g++ 12 reports a false maybe-uninitialized inside std::variant of the
// stream events of record lists.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <optional>

#include "app/diagnostics/diag_log.h"
#include "app/firebase/region_functions.h"
#include "app/matchmaking/data/callable_exception.h"
#include "app/matchmaking/data/firestore_listing_repository.h"
#include "app/matchmaking/data/functions_match_repository.h"
#include "app/matchmaking/state_error.h"
#include "app_backend.h"
#include "temp_folder.h"
#include "veltrakin/engine/async/error_route.h"

namespace veltrakin::matchmaking {
namespace {

namespace bt = veltrakin::testing;
using veltrakin::testing::AppBackend;

// The pid separates concurrent runs against the same back end, and the atomic counter separates
// ids within one run.
std::string uniqueId(const std::string& stem) {
    static std::atomic<int> next{1};
    return stem + "-" + std::to_string(::getpid()) + "-" + std::to_string(next++);
}

// What one watch delivered so far.
template <typename T>
struct Recorder {
    // Every snapshot in delivery order; latest reads only the last one.
    std::vector<std::vector<T>> lists;
    std::vector<std::exception_ptr> errors;
    engine::Subscription sub;

    // A test that stops early leaves no listener behind that writes here.
    ~Recorder() { sub.cancel().ignore(); }

    void listen(engine::Stream<std::vector<T>> stream) {
        sub = stream.listen([this](const std::vector<T>& l) { lists.push_back(l); },
                            [this](std::exception_ptr e) { errors.push_back(e); });
    }
    // A linear search by id that returns a pointer into the list, or null when the id is absent.
    static const T* find(const std::vector<T>& list, const std::string& id) {
        for (const auto& item : list) {
            if (item.id == id) {
                return &item;
            }
        }
        return nullptr;
    }
    // Null both before any snapshot and when the id is missing from the last one.
    const T* latest(const std::string& id) const {
        return lists.empty() ? nullptr : find(lists.back(), id);
    }
};

class RepositoriesTest : public ::testing::Test {
  protected:
    // Both repositories use the app's Firestore, region functions and auth instances. Each test
    // gets a new "poster" player signed into the app, and the destructor signs it out.
    RepositoriesTest()
        : crew(AppBackend::get()),
          listings(app::firebase::FirebaseFirestore::instance(), app::firebase::regionFunctions(),
                   app::firebase::FirebaseAuth::instance()),
          matches(app::firebase::FirebaseFirestore::instance(), app::firebase::regionFunctions(),
                  app::firebase::FirebaseAuth::instance()) {
        player = crew.newPlayer("poster");
        crew.signInApp(player);
    }
    ~RepositoriesTest() override { crew.signOutApp(); }

    // Waits for the cancel on the back end's loop, so no later snapshot writes into a Recorder.
    template <typename T>
    void stop(Recorder<T>& r) {
        crew.await(r.sub.cancel());
    }
    // With this beacon the test expects three hours between createdAt and expiresAt.
    NewListing urgentBeacon() {
        NewListing l;
        l.activity = "autre";
        l.language = "fr/en";
        l.beaconType = BeaconType::medical;
        l.headcount = 3;
        l.note = "Stranded near Yela";
        return l;
    }

    AppBackend& crew;
    FirestoreListingRepository listings;
    FunctionsMatchRepository matches;
    bt::Player player;
};

// The back end closes a recruiting beacon once it has expired, so the
// stamp lies ahead (2100-01-01); the truncation is that of 1,700,000,000 s
// and 999,999,999 ns (the unit test has that one).
TEST_F(RepositoriesTest, AFirestoreTimeStampReadsAsTruncatedMilliseconds) {
    std::string id = uniqueId("stamp");
    Recorder<Listing> open;
    open.listen(listings.watchOpenListings());
    // The second map holds the timestamps as {seconds, nanoseconds}.
    crew.put(
        "listings/" + id,
        {{"posterUid", "someone"}, {"status", "recruiting"}, {"activity", "cargo"}},
        {{"expiresAt", {4'102'444'800, 999'999'999}}, {"createdAt", {1'700'000'000, 999'999'999}}});
    // On a timeout the message shows the pending timers, whether the document exists, and what the
    // watch delivered.
    ASSERT_TRUE(crew.pumpUntil([&] { return open.latest(id) != nullptr; }))
        << crew.loop().pendingTimers() << " timers, "
        << (bt::getAsOwner(crew.process(), "listings/" + id) ? "doc exists, " : "no doc, ")
        << open.lists.size() << " lists, " << open.errors.size()
        << " errors: " << (open.errors.empty() ? "" : engine::describeError(open.errors.back()));
    // 4,102,444,800 s and 999,999,999 ns give 4,102,444,800,999 ms; the nanoseconds are truncated,
    // not rounded up to ...801,000.
    EXPECT_EQ(millisOf(open.latest(id)->expiresAt), 4'102'444'800'999);
    EXPECT_EQ(millisOf(open.latest(id)->createdAt), 1'700'000'000'999);
    EXPECT_TRUE(open.errors.empty());
    crew.remove("listings/" + id);
    stop(open);
}

TEST_F(RepositoriesTest, MySessionsLeaveOutClosedOnesAndKeepOnesWithoutStatus) {
    std::string closed = uniqueId("closed"), bare = uniqueId("bare");
    crew.put("matches/" + closed, {{"posterUid", player.uid},
                                   {"memberUids", {player.uid}},
                                   {"status", "closed"},
                                   {"headcount", 2}});
    // A session with no status and no headcount; it is expected to read as "open".
    crew.put("matches/" + bare, {{"posterUid", player.uid}, {"memberUids", {player.uid}}});
    Recorder<Match> mine;
    mine.listen(matches.watchMyMatches(player.uid));
    ASSERT_TRUE(crew.pumpUntil([&] { return mine.latest(bare) != nullptr; }));
    EXPECT_EQ(mine.latest(bare)->status, "open");
    EXPECT_EQ(mine.latest(closed), nullptr);
    // Exactly one session means the closed one is excluded, since this new player has no other
    // sessions.
    EXPECT_EQ(mine.lists.back().size(), 1u);
    stop(mine);
}

TEST_F(RepositoriesTest, ARaisedBeaconComesBackThroughTheListenersWithItsSession) {
    Recorder<Listing> open;
    open.listen(listings.watchOpenListings());
    Recorder<Match> mine;
    mine.listen(matches.watchMyMatches(player.uid));
    // The listing is created through the back end's callable; the session with the same id is
    // expected to come from the back end too.
    std::string id = crew.await(listings.createListing(urgentBeacon()));
    ASSERT_FALSE(id.empty());

    ASSERT_TRUE(crew.pumpUntil([&] { return open.latest(id) && mine.latest(id); }));
    const Listing& beacon = *open.latest(id);
    EXPECT_EQ(beacon.posterUid, player.uid);
    EXPECT_EQ(beacon.beaconType, BeaconType::medical);
    EXPECT_EQ(beacon.activity, "autre");
    EXPECT_EQ(beacon.role, "");
    EXPECT_EQ(beacon.reward, std::nullopt);
    EXPECT_EQ(beacon.status, ListingStatus::recruiting);
    // Three hours is 3 × 3600 × 1000 = 10,800,000 ms.
    EXPECT_EQ(millisOf(beacon.expiresAt) - millisOf(beacon.createdAt), 3 * 3600 * 1000);
    EXPECT_EQ(mine.latest(id)->memberUids, std::vector<std::string>{player.uid});

    // Closing it is a direct write; the listener then drops it.
    crew.await(listings.closeListing(id));
    ASSERT_TRUE(crew.pumpUntil([&] { return !open.lists.empty() && !open.latest(id); }));
    stop(open);
    stop(mine);
}

TEST_F(RepositoriesTest, ClosingADeletedOrForeignBeaconCompletesAndChangesNothing) {
    // A close of an id that never existed still completes.
    crew.await(listings.closeListing(uniqueId("never-there")));

    std::string foreign = uniqueId("foreign");
    crew.put("listings/" + foreign, {{"posterUid", "someone-else"}, {"status", "recruiting"}});
    // The beacon belongs to someone else, so the write does not land; the close still completes,
    // and the status stays recruiting.
    crew.await(listings.closeListing(foreign));
    auto doc = bt::getAsOwner(crew.process(), "listings/" + foreign);
    ASSERT_TRUE(doc);
    EXPECT_EQ(bt::textOf(*doc, "status"), "recruiting");
    crew.remove("listings/" + foreign);
}

TEST_F(RepositoriesTest, AReportIsTheReportersDocumentAndARepeatedOneCompletes) {
    std::string id = uniqueId("reported");
    crew.put("listings/" + id, {{"posterUid", "someone-else"}, {"status", "recruiting"}});
    crew.await(listings.reportListing(id));
    // The report is stored under the reporter's uid, so a repeat targets the same document.
    auto report = bt::getAsOwner(crew.process(), "listings/" + id + "/reports/" + player.uid);
    ASSERT_TRUE(report);
    EXPECT_EQ(bt::textOf(*report, "reporterUid"), player.uid);
    EXPECT_TRUE(report->fields().at("at").has_timestamp_value());
    crew.await(listings.reportListing(id));
    auto beacon = bt::getAsOwner(crew.process(), "listings/" + id);
    ASSERT_TRUE(beacon);
    // Two fields, posterUid and status, just as the test wrote them.
    EXPECT_EQ(beacon->fields().size(), 2u) << "the beacon itself is left as it is";

    crew.signOutApp();
    // Signed out, the repository refuses with StateError.
    auto refused = crew.failureOf(listings.reportListing(id));
    try {
        std::rethrow_exception(refused);
    } catch (const StateError& e) {
        EXPECT_STREQ(e.what(), "reportListing requires an authenticated user");
    }
    crew.signInApp(player);
    crew.remove("listings/" + id);
}

// Values a faulty back-end function or an administrator could write with the
// owner's rights; a beacon cannot be built from any of them.
std::vector<std::pair<std::string, nlohmann::json>> unreadableBeacons() {
    // Each entry has one field of a type or value no beacon can be read from; its first key is the
    // one named in the expected log line.
    return {
        {uniqueId("reward"), {{"reward", 5}}},
        {uniqueId("system"), {{"system", {{"name", "Stanton"}}}}},
        {uniqueId("headcount"), {{"headcount", std::nan("")}}},
        {uniqueId("created"), {{"createdAt", std::int64_t{9'000'000'000'000'000'000}}}},
    };
}

// Values a beacon can be built from but that no beacon raised through the
// back end holds: they are left out the same way.
std::vector<std::pair<std::string, nlohmann::json>> beaconsOutOfBounds() {
    // Each entry can be read but lies outside what the back end writes: a negative or huge
    // headcount, dates in 1900 and 9999, a million-character note and a language array.
    return {
        {uniqueId("minus-five"), {{"headcount", -5}}},
        {uniqueId("huge"), {{"headcount", 9223372036854776000.0}}},
        {uniqueId("in-1900"), {{"createdAt", "1900-01-01T00:00:00Z"}}},
        {uniqueId("in-9999"), {{"createdAt", std::int64_t{253370764800000}}}},
        {uniqueId("long-note"), {{"note", std::string(1'000'000, 'x')}}},
        {uniqueId("languages"), {{"language", {"fr", "en"}}}},
    };
}

TEST_F(RepositoriesTest, UnreadableBeaconsAreLeftOutTheGoodOnesListedAndLaterChangesArrive) {
    bt::TempFolder logs;
    app::DiagLog::enable(logs / "veltrakin.log");
    Recorder<Listing> open;
    open.listen(listings.watchOpenListings());
    // Waits for the first snapshot, so the writes below arrive as changes to a live query.
    ASSERT_TRUE(crew.pumpUntil([&] { return !open.lists.empty(); }));

    auto bad = unreadableBeacons();
    for (auto& odd : beaconsOutOfBounds()) {
        bad.push_back(std::move(odd));
    }
    for (const auto& [id, fields] : bad) {
        nlohmann::json doc = fields;
        // status and posterUid are added, so each document is open and belongs to the player.
        doc["status"] = "recruiting";
        doc["posterUid"] = player.uid;
        crew.put("listings/" + id, doc);
    }
    const std::string good = uniqueId("good");
    // The good beacon has no posterUid, and the test still expects it listed.
    crew.put("listings/" + good, {{"status", "recruiting"}, {"role", "Gunner"}});
    ASSERT_TRUE(crew.pumpUntil([&] { return open.latest(good) != nullptr; }));
    for (const auto& [id, fields] : bad) {
        EXPECT_EQ(open.latest(id), nullptr) << id;
    }
    EXPECT_TRUE(open.errors.empty());
    const std::string log = app::DiagLog::tail();
    for (const auto& [id, fields] : bad) {
        const std::string line =
            "[listings] document " + id + " left out: field \"" + fields.begin().key() + "\"";
        EXPECT_NE(log.find(line), std::string::npos) << line << " in\n" << log;
        // find equal to rfind means the line occurs exactly once.
        EXPECT_EQ(log.find(line), log.rfind(line)) << "one line for " << id;
    }
    // Left out, but known as the player's (the limit counts them).
    std::vector<std::string> leftOut;
    // Each left-out document keeps the player's posterUid, which lets the beacon limit count it.
    for (const UnreadableDocument& doc : listings.unreadableListings()) {
        EXPECT_EQ(doc.posterUid, player.uid) << doc.id;
        leftOut.push_back(doc.id);
    }
    EXPECT_EQ(leftOut.size(), bad.size());

    // The board goes on: a change to a good beacon and a mended one arrive.
    crew.put("listings/" + good, {{"status", "recruiting"}, {"role", "Escorte"}});
    ASSERT_TRUE(
        crew.pumpUntil([&] { return open.latest(good) && open.latest(good)->role == "Escorte"; }));
    // Rewrites the first bad beacon with a text reward; it then appears in the list.
    crew.put("listings/" + bad[0].first, {{"status", "recruiting"}, {"reward", "500 aUEC"}});
    ASSERT_TRUE(crew.pumpUntil([&] { return open.latest(bad[0].first) != nullptr; }));
    EXPECT_EQ(open.latest(bad[0].first)->reward, "500 aUEC");
    EXPECT_TRUE(open.errors.empty());

    // A new subscription (a pull to refresh) that finds them still
    // unreadable writes no line again.
    stop(open);
    Recorder<Listing> again;
    again.listen(listings.watchOpenListings());
    ASSERT_TRUE(crew.pumpUntil([&] { return again.latest(good) != nullptr; }));
    const std::string after = app::DiagLog::tail();
    // Starts at 1 because bad[0] was mended and is readable now.
    for (std::size_t i = 1; i < bad.size(); ++i) {
        const std::string line = "[listings] document " + bad[i].first + " left out";
        EXPECT_EQ(after.find(line), after.rfind(line)) << "one line for " << bad[i].first;
    }
    stop(again);

    for (const auto& [id, fields] : bad) {
        crew.remove("listings/" + id);
    }
    crew.remove("listings/" + good);
    app::DiagLog::resetForTesting();
}

// The same writes on a session and a request: a session cannot be built from
// a headcount that is no number and is left out; the fields it does not read,
// and a request, which reads none of them, are kept.
TEST_F(RepositoriesTest, AnUnreadableSessionIsLeftOutAndRequestsKeepFieldsTheyDoNotRead) {
    Recorder<Match> mine;
    mine.listen(matches.watchMyMatches(player.uid));
    Recorder<MatchRequest> requests;
    requests.listen(matches.watchRequestsForMe(player.uid));
    std::vector<std::string> sessions, asked;
    std::string unreadable;
    // The back end lets a request to a beacon that is gone expire.
    const std::string beacon = uniqueId("asked-beacon");
    crew.put("listings/" + beacon, {{"posterUid", player.uid}, {"status", "recruiting"}});
    for (const auto& [id, fields] : unreadableBeacons()) {
        nlohmann::json session = fields;
        session["posterUid"] = player.uid;
        session["memberUids"] = {player.uid};
        crew.put("matches/" + id, session);
        // Only the headcount entry makes a session unreadable; the sessions with the other fields
        // are expected in the list.
        if (fields.contains("headcount")) {
            unreadable = id;
        } else {
            sessions.push_back(id);
        }
        nlohmann::json request = fields;
        request["posterUid"] = player.uid;
        request["listingId"] = beacon;
        request["status"] = "pending";
        crew.put("matchRequests/" + id, request);
        asked.push_back(id);
    }
    const std::string good = uniqueId("good-session");
    crew.put("matches/" + good, {{"posterUid", player.uid}, {"memberUids", {player.uid}}});
    ASSERT_TRUE(crew.pumpUntil([&] { return mine.latest(good) != nullptr; }));
    for (const auto& id : sessions) {
        EXPECT_NE(mine.latest(id), nullptr) << id;
    }
    EXPECT_EQ(mine.latest(unreadable), nullptr);
    // Every request is expected, including the one with the headcount entry.
    ASSERT_TRUE(crew.pumpUntil([&] {
        return std::all_of(asked.begin(), asked.end(),
                           [&](const std::string& id) { return requests.latest(id) != nullptr; });
    }));
    EXPECT_TRUE(mine.errors.empty());
    EXPECT_TRUE(requests.errors.empty());

    crew.remove("matches/" + good);
    // Waits until the removal reaches the watch before the remaining documents are deleted.
    ASSERT_TRUE(crew.pumpUntil([&] { return !mine.latest(good); }));
    for (const auto& id : asked) {
        crew.remove("matches/" + id);
        crew.remove("matchRequests/" + id);
    }
    crew.remove("listings/" + beacon);
    stop(mine);
    stop(requests);
}

// Signed out, a callable goes without a token and the back end's refusal
// arrives unchanged.
TEST_F(RepositoriesTest, SignedOutCallablesGoWithoutATokenAndFailUnauthenticated) {
    crew.signOutApp();
    // The back end's refusal comes through as a CallableException with code "unauthenticated".
    auto refused = crew.failureOf(matches.joinMatch("any-beacon"));
    try {
        std::rethrow_exception(refused);
    } catch (const CallableException& e) {
        EXPECT_EQ(e.code(), "unauthenticated");
    }
    crew.signInApp(player);
}

TEST_F(RepositoriesTest, AJoinRequestReachesThePosterAndLeavesOnceApproved) {
    bt::Player poster = player;
    nlohmann::json data = {{"activity", "cargo"}, {"role", "Convoi / hauling"},
                           {"language", "en"},    {"beaconType", "activity"},
                           {"reward", nullptr},   {"headcount", 3},
                           {"system", "Stanton"}, {"note", ""},
                           {"ttlHours", 3},       {"requiresApproval", true}};
    // The listing is created directly as the poster with requiresApproval, so the joiner's join
    // becomes a request.
    std::string id = bt::call(crew.process(), "createListing", data, poster)["id"];

    bt::Player joiner = crew.newPlayer("joiner");
    crew.signOutApp();
    crew.signInApp(joiner);
    // A request gives no voice channel.
    JoinResult asked = crew.await(matches.joinMatch(id));
    EXPECT_EQ(asked.outcome, JoinOutcome::requestSent);
    EXPECT_EQ(asked.voiceChannelId, std::nullopt);

    crew.signOutApp();
    crew.signInApp(poster);
    Recorder<MatchRequest> requests;
    requests.listen(matches.watchRequestsForMe(poster.uid));
    ASSERT_TRUE(
        crew.pumpUntil([&] { return !requests.lists.empty() && !requests.lists.back().empty(); }));
    const MatchRequest request = requests.lists.back()[0];
    EXPECT_EQ(request.listingId, id);
    EXPECT_EQ(request.requesterUid, joiner.uid);
    EXPECT_FALSE(request.requesterUsername.empty());
    EXPECT_EQ(request.status, MatchRequestStatus::pending);

    crew.await(matches.approveMatch(request.id));
    // Once approved, the request leaves the poster's pending list.
    ASSERT_TRUE(crew.pumpUntil([&] { return requests.lists.back().empty(); }));
    stop(requests);

    // A second approval is refused by the back end, unchanged.
    auto again = crew.failureOf(matches.approveMatch(request.id));
    try {
        std::rethrow_exception(again);
    } catch (const CallableException& e) {
        EXPECT_EQ(e.code(), "failed-precondition");
    }
}

}  // namespace
}  // namespace veltrakin::matchmaking
