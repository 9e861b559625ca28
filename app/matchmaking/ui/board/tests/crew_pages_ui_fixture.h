// The real shell offscreen with the board's services: posts and joins stay
// in flight until the test answers them, and a URL opener records what it
// was asked to open.
#pragma once

#include "app/matchmaking/ui/tests/identity_ui_fixture.h"

#include "board_fakes.h"
#include "board_test_support.h"

namespace veltrakin::matchmaking {

class CrewPagesUiTest : public IdentityUiTest {
  protected:
    // The shell over the board's fakes, with a signed-in player who has
    // Discord linked.
    void startCrew(const char* language = "en") {
        start(language);
        auth_->controller.add(testing::user("me", "Ana", "d-me"));
        deliver({});
    }

    std::shared_ptr<MatchRepository> matchRepository() override { return boardMatches_; }
    std::shared_ptr<ListingRepository> listingRepository() override { return boardListings_; }
    void configure(IdentityViews& views) override {
        IdentityServices services = views.services();
        services.urlOpener = opener_;
        services.voiceChannels = {"777000111", "discord.test"};
        views.setServices(std::move(services));
    }

    // A beacon raised five minutes ago.
    Listing recentBeacon(std::string id, BeaconType type = BeaconType::activity,
                         std::string activity = "combat") {
        return testing::beacon(std::move(id), type, std::move(activity),
                               engine::nowMillis() - 5 * 60 * 1000);
    }

    void deliver(std::vector<Listing> board) {
        boardListings_->latest().add(std::move(board));
        pump();
    }

    // Scrolls the list that holds the item so that it is in view, then
    // clicks it.
    void clickInView(const QString& name) {
        QQuickItem* target = item(name);
        ASSERT_NE(target, nullptr) << name.toStdString();
        shell().scrollIntoView(target);
        click(name);
    }

    QString textOf(const QString& name) { return shell().textOf(name); }
    QString snackBar() { return shell().snackBar(); }
    // Types into a field as a person does: focus, then key presses (ASCII).
    void type(const QString& fieldInput, const QString& text) {
        clickInView(fieldInput);
        for (const QChar c : text) {
            QTest::keyClick(&window(), c.toLatin1());
        }
        pump();
    }

    std::shared_ptr<testing::BoardListingRepository> boardListings_ =
        std::make_shared<testing::BoardListingRepository>();
    std::shared_ptr<testing::BoardMatchRepository> boardMatches_ =
        std::make_shared<testing::BoardMatchRepository>();
    std::shared_ptr<testing::RecordingOpener> opener_ =
        std::make_shared<testing::RecordingOpener>();
};

}  // namespace veltrakin::matchmaking
