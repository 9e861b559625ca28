// Crew events from the local back end to a real notification server: the
// matchmaking state over the real repositories, background mode started as
// at start-up with the freedesktop notifications adapter, and Debian's dunst
// owning org.freedesktop.Notifications on the private session bus. What
// dunst received is read back with `dunstctl history`.
// g++ 12 reports a false maybe-uninitialized inside std::variant of the
// stream events of record lists.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include <gtest/gtest.h>

#include "app/matchmaking/tests/crew/crew_fakes.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <nlohmann/json.hpp>

#include "app/desktop_background/start_background.h"
#include "app/platform/notifications/freedesktop_notifications.h"
#include "app_backend.h"
#include "recording_facades.h"

// The identity fake's emit, not Qt's keyword.
#undef emit

namespace veltrakin::desktop_background {
namespace {

using namespace std::chrono_literals;
namespace bt = veltrakin::testing;
using veltrakin::testing::AppBackend;

// One notification as dunst's history reports it; equality compares all three fields, so the
// application name is checked as well.
struct Shown {
    std::string appName;
    std::string summary;
    std::string body;
    bool operator==(const Shown&) const = default;
};

// Lets gtest print Shown values in failure messages.
std::ostream& operator<<(std::ostream& out, const Shown& shown) {
    return out << shown.appName << ": " << shown.summary << " | " << shown.body;
}

std::string run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    // Waits up to ten seconds for the program to finish. A timeout or a nonzero exit code only
    // records a failure along with its stderr; whatever stdout holds is returned either way.
    if (!process.waitForFinished(10000) || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " " << arguments.join(' ').toStdString()
                      << " failed: " << process.readAllStandardError().toStdString();
    }
    return process.readAllStandardOutput().toStdString();
}

// Everything dunst has shown, oldest first: closing what is on screen moves
// it to the history.
std::vector<Shown> dunstHistory() {
    run("dunstctl", {"close-all"});
    // Passing false for allow_exceptions makes output that cannot be parsed come back as a
    // discarded value instead of throwing an exception.
    const auto history = nlohmann::json::parse(run("dunstctl", {"history"}), nullptr, false);
    std::vector<Shown> shown;
    if (history.is_discarded()) {
        ADD_FAILURE() << "dunstctl history gave no JSON";
        return shown;
    }
    // Each entry is put at the front of the list, which reverses the order in which the history
    // lists them and gives the oldest-first result.
    for (const auto& entry : history["data"][0]) {
        shown.insert(shown.begin(),
                     {entry["appname"]["data"], entry["summary"]["data"], entry["body"]["data"]});
    }
    return shown;
}

class BackgroundEndToEnd : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // The backend is set up before dunst starts, and its pump keeps events flowing while the
        // test waits for the service name to appear on the session bus.
        AppBackend::get();
        dunst = new QProcess();
        // One dunst process serves the whole suite; it is started with an empty configuration.
        dunst->start("dunst", {"-config", "/dev/null"});
        ASSERT_TRUE(dunst->waitForStarted());
        ASSERT_TRUE(AppBackend::get().pumpUntil([] {
            return QDBusConnection::sessionBus().interface()->isServiceRegistered(
                "org.freedesktop.Notifications");
        })) << "dunst owns the notification service";
    }
    static void TearDownTestSuite() {
        // The process is terminated and waited for before being deleted.
        dunst->terminate();
        dunst->waitForFinished();
        delete dunst;
    }

    BackgroundEndToEnd() : crew(AppBackend::get()) {
        // History entries from earlier tests are counted here, so that shownSinceStart can return
        // only what appears after this point.
        seen = dunstHistory().size();  // earlier tests' notifications stay in the history
        me = crew.newPlayer("me");
        crew.signInApp(me);
        state = std::make_unique<matchmaking::MatchmakingState>(auth, crew.matchRepository(),
                                                                crew.listingRepository());
        window->focused = false;  // another program is in front
        // Background mode starts before the state knows who is signed in, as
        // at start-up.
        crew.await(_startBackground({{}, "en", state.get(), nullptr},
                                    {window,
                                     tray,
                                     std::make_shared<NoAutostart>(),
                                     std::make_shared<platform::FreedesktopNotifications>(),
                                     "/opt/Veltrakin/Veltrakin",
                                     {"en-GB"}},
                                    mode));
    }
    ~BackgroundEndToEnd() override {
        // Background mode and the state are released first, and the short pump lets their pending
        // work finish before the player signs out.
        mode.reset();
        state.reset();
        crew.pumpUntil([] { return false; }, 50ms);
        crew.signOutApp();
    }

    void signInState() {
        // The fake auth service reports the player as signed in, and the helper waits until the
        // state has the user and has loaded both matches and requests.
        auth->emit(me.uid, "linked");
        ASSERT_TRUE(crew.pumpUntil(
            [&] { return state->user() && state->matchesLoaded() && state->requestsLoaded(); }));
    }
    std::string postBeacon(const bt::Player& poster) {
        // requiresApproval is true, so a player who joins the beacon creates a request instead of
        // joining at once. The call returns the new listing's id.
        return bt::call(crew.process(), "createListing",
                        {{"activity", "cargo"},
                         {"role", "Convoi / hauling"},
                         {"language", "fr/en"},
                         {"beaconType", "activity"},
                         {"reward", nullptr},
                         {"headcount", 3},
                         {"system", "Stanton"},
                         {"note", "Run"},
                         {"ttlHours", 3},
                         {"requiresApproval", true}},
                        poster)["id"];
    }
    // The ids of the join requests on a beacon, read as the owner.
    std::vector<std::string> requestIdsFor(const std::string& listingId) {
        // Queries the matchRequests collection through Firestore's RunQuery, authorized as the
        // owner, for the documents whose listingId equals the given beacon.
        bt::BackendProcess& backend = crew.process();
        auto stub = bt::firestoreStub(backend);
        grpc::ClientContext context;
        bt::authorize(context, "owner");
        bt::fs::RunQueryRequest request;
        const std::string root = bt::documentName(backend, "");
        // Drops the last character of the root document name to form the parent of the query.
        request.set_parent(root.substr(0, root.size() - 1));
        const auto target = bt::queryTarget(backend, 1, "matchRequests", "listingId",
                                            bt::fs::StructuredQuery::FieldFilter::EQUAL, listingId);
        *request.mutable_structured_query() = target.query().structured_query();
        auto reader = stub->RunQuery(&context, request);
        std::vector<std::string> ids;
        bt::fs::RunQueryResponse response;
        while (reader->Read(&response)) {
            if (response.has_document()) {
                const std::string& name = response.document().name();
                // A request's id is the part of its document name that follows the last '/'.
                ids.push_back(name.substr(name.rfind('/') + 1));
            }
        }
        // The stream's status is checked only after every response has been read.
        EXPECT_TRUE(reader->Finish().ok());
        return ids;
    }
    // What dunst showed since the test began, once there are `count` of them.
    std::vector<Shown> shownSinceStart(std::size_t count = 0) {
        std::vector<Shown> shown;
        // The result of pumpUntil is ignored: on a timeout the notifications seen so far are
        // returned anyway, and the caller's comparison reports the failure. With a count of 0 the
        // first read is enough.
        crew.pumpUntil([&] {
            shown = dunstHistory();
            return shown.size() >= seen + count;
        });
        return std::vector<Shown>(shown.begin() + static_cast<std::ptrdiff_t>(seen), shown.end());
    }

    class NoAutostart : public platform::LaunchAtStartup {
      public:
        void setup(std::string, std::string, std::vector<std::string>) override {}
        engine::Future<bool> isEnabled() override { return engine::makeReadyFuture(false); }
        engine::Future<bool> enable() override { return engine::makeReadyFuture(false); }
        engine::Future<bool> disable() override { return engine::makeReadyFuture(false); }
    };

    static QProcess* dunst;
    AppBackend& crew;
    std::size_t seen = 0;
    bt::Player me;
    testing::Journal journal;
    std::shared_ptr<testing::RecordingWindow> window =
        std::make_shared<testing::RecordingWindow>(journal);
    std::shared_ptr<testing::RecordingTray> tray =
        std::make_shared<testing::RecordingTray>(journal);
    std::shared_ptr<matchmaking::testing::FakeAuthService> auth =
        std::make_shared<matchmaking::testing::FakeAuthService>();
    std::unique_ptr<matchmaking::MatchmakingState> state;
    std::shared_ptr<BackgroundMode> mode = std::make_shared<BackgroundMode>();
};

QProcess* BackgroundEndToEnd::dunst = nullptr;

TEST_F(BackgroundEndToEnd, ARequestOnMyBeaconIsNotifiedOnceAndNotAgainAtTheNextSignIn) {
    signInState();
    const std::string beacon = postBeacon(me);
    // The state must see the new beacon among its own matches before another player joins it.
    ASSERT_TRUE(crew.pumpUntil([&] { return !state->myMatches().empty(); }));

    bt::Player joiner = crew.newPlayer("joiner");
    EXPECT_EQ(bt::call(crew.process(), "joinMatch", {{"listingId", beacon}}, joiner)["outcome"],
              "requestSent");
    ASSERT_TRUE(crew.pumpUntil([&] { return state->requestsForMe().size() == 1; }));
    // The notification's body is the requester's username exactly as the state reports it.
    const std::string requester = state->requestsForMe()[0].requesterUsername;
    EXPECT_NE(requester.find("joiner"), std::string::npos) << requester;
    EXPECT_EQ(shownSinceStart(1),
              (std::vector<Shown>{{"Veltrakin", "Someone wants to join your beacon", requester}}));

    // Signing in again finds the request already there: no notification.
    auth->emitSignedOut();
    crew.pumpUntil([&] { return !state->user(); });
    signInState();
    ASSERT_EQ(state->requestsForMe().size(), 1u);
    // Half a second of pumping gives a duplicate notification time to arrive before the count is
    // checked.
    crew.pumpUntil([] { return false; }, 500ms);
    EXPECT_EQ(shownSinceStart().size(), 1u) << "nothing new";
}

TEST_F(BackgroundEndToEnd, AnApprovedRequestIsNotifiedOnTheRequestersSide) {
    signInState();
    bt::Player poster = crew.newPlayer("poster");
    const std::string beacon = postBeacon(poster);
    // The join only sends a request, because the beacon requires approval; the poster then
    // approves it through the backend, and the notification appears on this player's side.
    EXPECT_EQ(crew.await(state->joinMatch(beacon)).outcome, matchmaking::JoinOutcome::requestSent);

    const std::vector<std::string> requests = requestIdsFor(beacon);
    ASSERT_EQ(requests.size(), 1u);
    bt::call(crew.process(), "approveMatch", {{"requestId", requests[0]}}, poster);
    EXPECT_EQ(shownSinceStart(1), (std::vector<Shown>{{"Veltrakin", "Your request was accepted",
                                                       "Join the voice channel in Veltrakin."}}));
}
}  // namespace
}  // namespace veltrakin::desktop_background
