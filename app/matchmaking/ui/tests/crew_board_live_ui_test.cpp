// The crew board in the shell, rendered offscreen, over the real
// repositories and the local back end: what other players do reaches the
// board through the Firestore listeners.
// g++ 12 reports a false maybe-uninitialized inside std::variant of the
// stream events of record lists.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

// Before any Qt header: the fakes have a member named like Qt's "emit".
#include "app/matchmaking/auth/url_opener.h"
#include "app/matchmaking/ui/board/tests/board_fakes.h"
#include "app/matchmaking/ui/shown_text.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

#include "app/matchmaking/ui/tests/shell_window.h"
#include "app/ui/app_fonts.h"
#include "app_backend.h"

namespace veltrakin::matchmaking {
namespace {

namespace bt = veltrakin::testing;
using veltrakin::testing::AppBackend;

class CrewBoardLiveUiTest : public ::testing::Test {
  protected:
    CrewBoardLiveUiTest() : crew(AppBackend::get()) {
        player = crew.newPlayer("board");
        crew.signInApp(player);
        auto state = std::make_shared<MatchmakingState>(auth, crew.matchRepository(),
                                                        crew.listingRepository());
        board.start(state, testing::boardServices(std::make_shared<testing::RecordingOpener>()));
        auth->controller.add(testing::user(player.uid, "", "linked"));
        state_ = state.get();
        EXPECT_TRUE(crew.pumpUntil([&] { return state_->listingsLoaded(); }));
        board.pump();
    }
    ~CrewBoardLiveUiTest() override {
        crew.pumpUntil([] { return false; }, std::chrono::milliseconds(50));
        crew.signOutApp();
    }

    bool shows(const std::string& id) {
        return crew.pumpUntil([&] {
            board.pump();
            return board.item(QString::fromStdString(id)) != nullptr;
        });
    }
    bool gone(const std::string& id) {
        return crew.pumpUntil([&] {
            board.pump();
            return board.item(QString::fromStdString(id)) == nullptr;
        });
    }

    AppBackend& crew;
    bt::Player player;
    std::shared_ptr<testing::FakeAuthService> auth = std::make_shared<testing::FakeAuthService>();
    MatchmakingState* state_ = nullptr;
    testing::ShellWindow board{crew.loop(), [this] { crew.loop().runUntilIdle(); }};
};

TEST_F(CrewBoardLiveUiTest, AnotherPlayersBeaconAppearsAndLeavesWhenClosed) {
    bt::Player other = crew.newPlayer("other");
    const nlohmann::json data = {{"activity", "combat"}, {"role", ""},
                                 {"language", "en"},     {"beaconType", "combat"},
                                 {"reward", nullptr},    {"headcount", 3},
                                 {"system", "Pyro"},     {"note", "Ambush at Checkmate"},
                                 {"ttlHours", 1},        {"requiresApproval", false}};
    const std::string id = bt::call(crew.process(), "createListing", data, other)["id"];

    ASSERT_TRUE(shows(id));
    QQuickItem* title = board.itemIn(QString::fromStdString(id), "cardTitle");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->property("text").toString(),
              QString::fromStdString(isolatedText("Ambush at Checkmate")));
    EXPECT_NE(board.itemIn(QString::fromStdString(id), "beaconPulse"), nullptr);
    EXPECT_NE(board.item("priorityHeader"), nullptr);
    board.save("board_live_en");

    // The poster closes it with a client write, as the detail's close does.
    const auto closed = bt::commit(
        crew.process(), other.idToken,
        {bt::updateWrite(crew.process(), "listings/" + id, {{"status", "closed"}}, {"status"})});
    ASSERT_TRUE(closed.ok()) << closed.error_message();
    EXPECT_TRUE(gone(id));
}

}  // namespace
}  // namespace veltrakin::matchmaking
