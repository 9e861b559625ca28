// The crew board in the shell, rendered offscreen, with services that answer
// when the test says and a reduced-motion setting the test flips; on virtual
// time. Screenshots of each board state, in the wide and narrow layouts.
// g++ 12 reports a false maybe-uninitialized inside std::variant of the
// stream events of record lists.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

// Before any Qt header: the fakes have a member named like Qt's "emit".
#include "app/matchmaking/auth/url_opener.h"
#include "app/matchmaking/ui/board/beacon_rules.h"
#include "app/matchmaking/ui/board/crew_screen.h"
#include "app/matchmaking/ui/board/join_flow.h"
#include "app/matchmaking/ui/board/post_form.h"
#include "app/matchmaking/ui/board/tests/board_fakes.h"
#include "app/matchmaking/ui/discord_required_sheet.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlError>

#include "app/matchmaking/ui/board/tests/board_test_support.h"
#include "app/matchmaking/ui/tests/shell_window.h"
#include "app/ui/app_fonts.h"
#include "app/util/format.h"

namespace veltrakin::matchmaking {
namespace {

using testing::beacon;

// The signed-in user's uid; a beacon whose posterUid equals it counts as one's own.
const char* const kUid = "me";

// Runs the shell on a ManualScheduler made current for the test, so time moves only when a test
// advances it. The repositories and auth service are fakes whose calls stay pending until a test
// answers them. The window pumps that same loop through the callback it is given.
class CrewBoardUiTest : public ::testing::Test {
  protected:
    // The palette is set through a static, so it is set here and restored in TearDown because
    // tests change the theme.
    void SetUp() override { app::AppColors::setCurrent(app::kCinderVale); }
    void TearDown() override {
        // The window goes first, and the loop runs afterwards, so work queued by its teardown runs
        // while the fakes still exist.
        board_.reset();
        loop_.runUntilIdle();
        app::AppColors::setCurrent(app::kCinderVale);
    }

    // Signed in, with a linked Discord account unless told; the beacons not
    // loaded yet.
    void start(const char* language = "en", bool discord = true) {
        // Each test calls start before deliver, since deliver feeds the listing stream that the
        // board opens here.
        state_ = std::make_shared<MatchmakingState>(auth_, matches_, listings_);
        board_->start(state_, testing::boardServices(opener_), language);
        // The Discord link is passed as an empty string when discord is false, which the board
        // treats as unlinked.
        auth_->controller.add(testing::user(kUid, "Ana", discord ? "discord-1" : ""));
        pump();
    }
    void deliver(std::vector<Listing> listings) {
        listings_->latest().add(std::move(listings));
        // Pumping after each delivery lets the view catch up before the test reads any item.
        pump();
    }
    void pump() { board_->pump(); }
    // Answers the dialog on top with "yes", as its confirm button does.
    void confirmTopDialog() {
        // The dialog on top is the one the last action opened.
        const auto dialog = board_->views().dialogStack().top();
        ASSERT_TRUE(dialog);
        // forEntry gives the context of that dialog entry, so closeOwnDialog answers that dialog
        // exactly as its own button would.
        board_->views()
            .context()
            .forEntry(ViewHolder::dialog, dialog->id)
            .closeOwnDialog(DialogAnswer::yes);
        pump();
    }
    QQuickItem* item(const QString& name) { return board_->item(name); }
    QString textOf(const QString& name) {
        QQuickItem* found = item(name);
        return found ? found->property("text").toString() : QString("<none>");
    }
    std::string topPage() {
        // An empty name when no page is open, so comparisons with page names simply fail.
        auto top = board_->views().pageStack().top();
        return top ? top->name : "";
    }
    std::string topSheet() {
        auto top = board_->views().sheetStack().top();
        return top ? top->name : "";
    }

    // Example: ago(4) is nowMillis() minus 240,000 milliseconds.
    static std::int64_t ago(int minutes) { return engine::nowMillis() - minutes * 60'000; }

    // An urgent combat beacon, a medical one, a transport one and two
    // activity beacons.
    static std::vector<Listing> mixedBoard() {
        // Three urgent beacons (combat, medical, transport) and two activity beacons, aged 4, 9,
        // 15, 42 and 130 minutes. Tests rely on the resulting counts: 3 priority, 2 others, 5 in
        // all, 3 SOS.
        Listing combat = beacon("sos-combat", BeaconType::combat, "combat", ago(4));
        // With an empty role the card's title shows the note, as the test of the card title
        // expects.
        combat.role = "";
        combat.note = "Pirates at Yela";
        Listing medical = beacon("sos-medical", BeaconType::medical, "secours", ago(9));
        medical.role = "";
        medical.note = "Pilot down on Daymar";
        // Transport and cargo-run share the "cargo" activity, so the cargo segment holds two
        // beacons, one of them urgent.
        Listing transport = beacon("sos-transport", BeaconType::transport, "cargo", ago(15));
        transport.role = "Ride to Lorville";
        Listing cargo = beacon("cargo-run", BeaconType::activity, "cargo", ago(42));
        cargo.role = "Hauling Quantanium";
        cargo.language = "en";
        cargo.headcount = 4;
        // Only cargo-run has a reward, so only its card should show a reward chip.
        cargo.reward = "40k aUEC";
        cargo.system = "Stanton";
        Listing mining = beacon("mining", BeaconType::activity, "industrie", ago(130));
        mining.role = "Minage";
        mining.note = "Bring a Prospector";
        return {combat, medical, transport, cargo, mining};
    }

    // The virtual clock: timers fire only when a test calls advance or runs the loop.
    engine::ManualScheduler loop_;
    engine::ScopedScheduler scoped_{loop_};
    std::shared_ptr<testing::HeldAuthService> auth_ = std::make_shared<testing::HeldAuthService>();
    std::shared_ptr<testing::BoardMatchRepository> matches_ =
        std::make_shared<testing::BoardMatchRepository>();
    std::shared_ptr<testing::BoardListingRepository> listings_ =
        std::make_shared<testing::BoardListingRepository>();
    std::shared_ptr<testing::RecordingOpener> opener_ =
        std::make_shared<testing::RecordingOpener>();
    std::shared_ptr<MatchmakingState> state_;
    std::unique_ptr<testing::ShellWindow> board_ =
        std::make_unique<testing::ShellWindow>(loop_, [this] { loop_.runUntilIdle(); });
};

TEST_F(CrewBoardUiTest, TheBoardShowsSectionsCountsAndCards) {
    start();
    // Before the first delivery the board shows only the spinner.
    ASSERT_NE(item("boardSpinner"), nullptr);
    board_->save("board_spinner_en");
    deliver(mixedBoard());

    EXPECT_EQ(item("boardSpinner"), nullptr);
    ASSERT_NE(item("priorityHeader"), nullptr);
    // The priority section counts the three urgent beacons, and the other section the two activity
    // beacons.
    EXPECT_EQ(board_->itemIn("priorityHeader", "sectionCount")->property("text").toString(), "3");
    EXPECT_EQ(board_->itemIn("allHeader", "sectionCount")->property("text").toString(), "2");
    EXPECT_EQ(textOf("beaconCount"), "5 beacons");
    EXPECT_EQ(textOf("beaconSos"), "3 SOS");
    EXPECT_NE(item("beaconLegend"), nullptr);
    EXPECT_EQ(board_->itemIn("sos-combat", "cardTitle")->property("text").toString(),
              "Pirates at Yela");
    EXPECT_EQ(board_->itemIn("cargo-run", "rewardChip")->property("text").toString(), "40k aUEC");
    EXPECT_EQ(board_->itemIn("mining", "rewardChip"), nullptr);

    // The join pill is a button named by its text.
    QQuickItem* pill = board_->itemIn("cargo-run", "joinPill");
    ASSERT_NE(pill, nullptr);
    // The pill must expose the Button role, with its visible text as its accessible name: "Join"
    // for an activity beacon, "Respond" for an urgent one.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(pill);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Button);
    EXPECT_EQ(accessible->text(QAccessible::Name), "Join");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(board_->itemIn("sos-combat", "joinPill"))
                  ->text(QAccessible::Name),
              "Respond");
    board_->save("board_list_en");

    // Cargo: the segment counts stay, the tally follows.
    ASSERT_TRUE(board_->click("segment_cargo"));
    // Cargo keeps transport and cargo-run: two beacons, one urgent.
    EXPECT_EQ(textOf("beaconCount"), "2 beacons");
    EXPECT_EQ(textOf("beaconSos"), "1 SOS");
    EXPECT_EQ(item("priorityHeader")->isVisible(), true);
    EXPECT_EQ(item("allHeader")->isVisible(), true);
    // Mining is outside the segment, so its card is not built at all.
    EXPECT_EQ(item("mining"), nullptr);
}

// How many pixels of the item's box are drawn in the colour, give or take
// antialiasing, as a fraction of the box.
double coverage(QQuickWindow& window, QQuickItem* item, const QColor& colour) {
    // Grabs the whole window and maps the item's box into scene coordinates.
    const QImage shot = window.grabWindow();
    const QRect box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).toRect();
    int hits = 0;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            // A pixel counts when the summed red, green and blue differences stay below 60, which
            // allows for antialiased edges.
            const QColor at = shot.pixelColor(x, y);
            // The comparison gives a bool, which adds 1 or 0 to hits.
            hits += std::abs(at.red() - colour.red()) + std::abs(at.green() - colour.green()) +
                        std::abs(at.blue() - colour.blue()) <
                    60;
        }
    }
    // Example: 150 matching pixels in a 20 by 20 box give 150 / 400 = 0.375.
    return static_cast<double>(hits) / (box.width() * box.height());
}

TEST_F(CrewBoardUiTest, ACardItsDetailAndThePostingFormDrawTheBeaconsOneSymbol) {
    start();
    deliver(mixedBoard());
    // The symbol name each beacon kind must draw, on the card and in the detail pane alike.
    const std::pair<const char*, const char*> symbols[] = {{"sos-combat", "shield"},
                                                           {"sos-medical", "emergency"},
                                                           {"sos-transport", "local_shipping"},
                                                           {"cargo-run", "inventory_2"},
                                                           {"mining", "construction"}};
    for (const auto& [id, name] : symbols) {
        SCOPED_TRACE(id);
        QQuickItem* card = item(id);
        ASSERT_NE(card, nullptr);
        // Scrolled into view first, so the click lands on the card.
        board_->scrollIntoView(card);
        QQuickItem* symbol = board_->itemIn(id, "beaconPulse");
        // Urgent cards draw their symbol as beaconPulse, calm ones as beaconSymbol, so either one
        // is accepted.
        symbol = symbol ? symbol : board_->itemIn(id, "beaconSymbol");
        ASSERT_NE(symbol, nullptr);
        EXPECT_EQ(symbol->property("name").toString(), name);
        ASSERT_TRUE(board_->click(card));
        QQuickItem* header = board_->itemIn(QString("detailPane_") + id, "detailSymbol");
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(header->property("name").toString(), name);
        // The pane's symbol must match both the card's symbol name and its colour.
        EXPECT_EQ(header->property("color").value<QColor>(),
                  symbol->property("color").value<QColor>());
    }
    board_->save("board_wide_detail_symbols_en");

    // The Join/Respond pill carries Discord's logo, drawn in the pill's text
    // colour.
    QQuickItem* logo = board_->itemIn("cargo-run", "pillSymbol");
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->property("name").toString(), "discord");
    const double inked = coverage(board_->window(), logo, logo->property("color").value<QColor>());
    // Between a quarter and 85 percent of the box: the logo is drawn, but it does not fill its
    // box.
    EXPECT_GT(inked, 0.25);
    EXPECT_LT(inked, 0.85);

    ASSERT_TRUE(board_->click("launchButton"));
    ASSERT_EQ(topPage(), kPostListingPage);
    // The posting form's choices use the same symbols, except the activity option, which uses its
    // own.
    const std::pair<const char*, const char*> options[] = {{"beaconActivity", "groups"},
                                                           {"beaconCombat", "shield"},
                                                           {"beaconMedical", "emergency"},
                                                           {"beaconTransport", "local_shipping"}};
    for (const auto& [option, name] : options) {
        QQuickItem* symbol = board_->itemIn(option, "optionSymbol");
        ASSERT_NE(symbol, nullptr) << option;
        EXPECT_EQ(symbol->property("name").toString(), name) << option;
    }
}

TEST_F(CrewBoardUiTest, UrgentCardsGlowSoftlyInTheirColourAndCalmOnesDoNot) {
    start();
    deliver(mixedBoard());
    for (const char* id : {"sos-combat", "sos-medical", "sos-transport"}) {
        QQuickItem* glow = board_->itemIn(id, "cardGlow");
        ASSERT_NE(glow, nullptr) << id;
        // Every urgent card's glow uses blur radius 16 and the stripe's colour at about 12% alpha.
        EXPECT_EQ(glow->property("blurRadius").toDouble(), 16);
        const QColor colour = glow->property("color").value<QColor>();
        EXPECT_EQ(colour.rgb(),
                  board_->itemIn(id, "cardStripe")->property("color").value<QColor>().rgb());
        EXPECT_NEAR(colour.alphaF(), 0.12, 0.01) << id;
    }
    // Calm cards have no glow item at all.
    EXPECT_EQ(board_->itemIn("cargo-run", "cardGlow"), nullptr);
    EXPECT_EQ(board_->itemIn("mining", "cardGlow"), nullptr);

    // Left of the frame the glow fades with the distance, still showing
    // 8 px out; beside a calm card there is only the background.
    const QImage shot = board_->window().grabWindow();
    auto leftOf = [&](const char* id, int out) {
        QQuickItem* frame = board_->itemIn(id, "cardFrame");
        // Reads the pixel `out` pixels left of the frame, at half its height.
        return shot.pixelColor(frame->mapToScene(QPointF(-out, frame->height() / 2)).toPoint());
    };
    // The background reference, taken 8 px left of a calm card.
    const QColor plain = leftOf("cargo-run", 8);
    auto tint = [&](const QColor& at) {
        // The summed channel difference from that background.
        return std::abs(at.red() - plain.red()) + std::abs(at.green() - plain.green()) +
               std::abs(at.blue() - plain.blue());
    };
    // Beside a calm card, even 2 px out, the colour is within 2 of the background.
    EXPECT_LE(tint(leftOf("cargo-run", 2)), 2);
    EXPECT_GT(tint(leftOf("sos-combat", 8)), 2);
    // The glow shows 8 px from an urgent card and is stronger at 2 px.
    EXPECT_GT(tint(leftOf("sos-combat", 2)), tint(leftOf("sos-combat", 8)));
}

TEST_F(CrewBoardUiTest, TheSearchFieldFollowsTheFilterAndClearEmptiesIt) {
    start();
    deliver(mixedBoard());
    QQuickItem* search = item("boardSearch");
    ASSERT_NE(search, nullptr);
    // The keyboard's action key is the search action.
    EXPECT_EQ(search->inputMethodQuery(Qt::ImEnterKeyType).toInt(), Qt::EnterKeySearch);
    search->forceActiveFocus();
    // "minage" matches mining's role "Minage", so the match ignores case; one beacon remains.
    board_->type("minage");
    pump();
    EXPECT_EQ(state_->filter().query, "minage");
    EXPECT_EQ(textOf("beaconCount"), "1 beacon");
    // A query shows both the field's clear button and the board's clear-filters button.
    ASSERT_NE(item("clearSearch"), nullptr);
    ASSERT_NE(item("clearFilters"), nullptr);
    board_->hover(item("clearSearch"));
    // The tooltip's text is carried by its first child item.
    EXPECT_EQ(board_->itemIn("clearSearch", "clearSearchTooltip")
                  ->childItems()
                  .value(0)
                  ->property("text")
                  .toString(),
              "Clear");
    board_->save("board_search_en");

    // Clearing the filters also empties the search field and hides its clear button.
    ASSERT_TRUE(board_->click("clearFilters"));
    EXPECT_EQ(search->property("text").toString(), "");
    EXPECT_EQ(item("clearSearch"), nullptr);
    EXPECT_EQ(textOf("beaconCount"), "5 beacons");

    // Spaces only: the clear button, no clear-filters, every beacon.
    search->forceActiveFocus();
    board_->type("   ");
    pump();
    EXPECT_NE(item("clearSearch"), nullptr);
    EXPECT_EQ(item("clearFilters"), nullptr);
    EXPECT_EQ(textOf("beaconCount"), "5 beacons");
    ASSERT_TRUE(board_->click("clearSearch"));
    EXPECT_EQ(search->property("text").toString(), "");
    // After clearing, the filter holds no query at all, not an empty string.
    EXPECT_EQ(state_->filter().query, std::nullopt);
}

TEST_F(CrewBoardUiTest, WideSelectionFollowsTheSegmentsAndEscapeClearsIt) {
    start();
    deliver(mixedBoard());
    // The default window is wide, so the board starts in two panes with a placeholder in the
    // detail pane.
    ASSERT_NE(item("boardTwoPanes"), nullptr);
    ASSERT_NE(item("detailPanePlaceholder"), nullptr);

    ASSERT_TRUE(board_->click("cargo-run"));
    ASSERT_NE(item("detailPane_cargo-run"), nullptr);
    EXPECT_EQ(item("detailPanePlaceholder"), nullptr);
    // In the wide layout a selection shows in the pane and pushes no page.
    EXPECT_TRUE(board_->views().pageStack().empty());
    board_->save("board_wide_selected_en");

    // A segment that hides it: the placeholder; "All" shows it again.
    ASSERT_TRUE(board_->click("segment_industrie"));
    // The selection is kept while a segment hides its beacon.
    EXPECT_EQ(item("detailPane_cargo-run"), nullptr);
    EXPECT_EQ(textOf("detailPanePlaceholder"), "Select a beacon");
    ASSERT_TRUE(board_->click("segmentAll"));
    // The kept selection returns when "All" shows the beacon again.
    EXPECT_NE(item("detailPane_cargo-run"), nullptr);

    // Escape, a repeat included, clears it; with nothing selected it does nothing.
    board_->key(Qt::Key_Escape, true);
    EXPECT_EQ(item("detailPane_cargo-run"), nullptr);
    EXPECT_NE(item("detailPanePlaceholder"), nullptr);
    // A second Escape, with nothing selected, changes nothing and opens no page.
    board_->key(Qt::Key_Escape);
    EXPECT_NE(item("detailPanePlaceholder"), nullptr);
    EXPECT_TRUE(board_->views().pageStack().empty());
}

// Each case starts an action in the pane of `first` and keeps the fake's call pending. It then
// selects "next" before answering. The answer, success or failure, must not rebuild the pane of
// "next" and must not show a snack bar.
TEST_F(CrewBoardUiTest, ALateAnswerAboutTheEarlierSelectionLeavesTheNextOneAlone) {
    struct Case {
        const char* what;
        const char* first;
        // Starts the action in the pane of `first`; the call stays in flight.
        std::function<void()> start;
        std::function<void()> answer;
    };
    const std::vector<Case> cases{
        {"close succeeds", "mine", [this] { ASSERT_TRUE(board_->click("detailCloseMine")); },
         [this] { listings_->held.succeed("close mine"); }},
        {"close fails", "mine", [this] { ASSERT_TRUE(board_->click("detailCloseMine")); },
         [this] { listings_->held.fail("close mine", std::runtime_error("unavailable")); }},
        {"report fails", "other",
         [this] {
             ASSERT_TRUE(board_->click("detailReport"));
             confirmTopDialog();
         },
         [this] { listings_->held.fail("report other", std::runtime_error("unavailable")); }},
    };
    start();
    Listing mine = beacon("mine", BeaconType::activity, "cargo", ago(3));
    mine.posterUid = kUid;
    deliver({mine, beacon("other", BeaconType::activity, "combat", ago(5)),
             beacon("next", BeaconType::activity, "industrie", ago(8))});
    for (const Case& c : cases) {
        ASSERT_TRUE(board_->click(c.first)) << c.what;
        // A QPointer, because the first pane may be deleted when the selection changes; isNull
        // then covers that case.
        const QPointer<QQuickItem> firstBody = item(QString("detailPane_") + c.first);
        ASSERT_NE(firstBody, nullptr) << c.what;
        c.start();
        ASSERT_TRUE(board_->click("next")) << c.what;
        QQuickItem* nextBody = item("detailPane_next");
        ASSERT_NE(nextBody, nullptr) << c.what;
        // Either the old body is gone, or "next" got a different item.
        EXPECT_TRUE(firstBody.isNull() || firstBody.data() != nextBody)
            << c.what << ": a fresh body";

        c.answer();
        pump();
        // The same item pointer means the answer did not rebuild the pane of "next".
        EXPECT_EQ(item("detailPane_next"), nextBody) << c.what;
        EXPECT_EQ(board_->snackBar(), "") << c.what;
        // Escape clears the selection, so each case starts with nothing selected.
        board_->key(Qt::Key_Escape);
    }
}

TEST_F(CrewBoardUiTest, ThePanesSymbolFollowsThePaletteAtOnce) {
    start();
    deliver(mixedBoard());
    ASSERT_TRUE(board_->click("mining"));
    auto symbolColour = [this] {
        QQuickItem* symbol = board_->itemIn("detailPane_mining", "detailSymbol");
        return symbol ? symbol->property("color").value<QColor>() : QColor();
    };
    auto cardColour = [this] {
        return board_->itemIn("mining", "cardStripe")->property("color").value<QColor>();
    };
    const QColor before = symbolColour();
    // Before the change the pane's symbol has the card stripe's colour.
    EXPECT_EQ(before, cardColour());
    board_->themes().setThemeKey(app::kBlack.key);
    pump();
    // A theme change alone, with no new selection, recolours the open pane.
    EXPECT_NE(symbolColour(), before);
    EXPECT_EQ(symbolColour(), cardColour());
}

TEST_F(CrewBoardUiTest, ShownAgesFollowTheClock) {
    start();
    deliver({beacon("cargo-run", BeaconType::activity, "cargo", ago(31))});
    ASSERT_TRUE(board_->click("cargo-run"));
    // Language, slots, then the age: the pane's third row.
    auto paneAge = [this] {
        QQuickItem* row = board_->itemIn("detailPane_cargo-run", "detailRow_2");
        QQuickItem* value = row ? testing::findVisible(row, "detailRowValue") : nullptr;
        return value ? value->property("text").toString() : QString("<none>");
    };
    auto cardAge = [this] {
        QQuickItem* age = board_->itemIn("cargo-run", "cardAge");
        return age ? age->property("text").toString() : QString("<none>");
    };
    EXPECT_EQ(cardAge(), "31 min ago");
    // At 31 minutes both the card and the pane read the same age.
    EXPECT_EQ(paneAge(), "31 min ago");

    loop_.advance(std::chrono::minutes(1));
    pump();
    EXPECT_EQ(cardAge(), "32 min ago");
    EXPECT_EQ(paneAge(), "32 min ago");

    // 32 min plus 5 min 30 s is 37.5 min, which reads "37 min ago".
    loop_.advance(std::chrono::seconds(5 * 60 + 30));
    pump();
    EXPECT_EQ(cardAge(), "37 min ago");
    EXPECT_EQ(paneAge(), "37 min ago");
    board_->save("board_ages_later_en");

    // 37.5 plus 23 is 60.5 minutes, which switches to the hour form, "1 h ago".
    loop_.advance(std::chrono::minutes(23));
    pump();
    EXPECT_EQ(cardAge(), "1 h ago");
    EXPECT_EQ(paneAge(), "1 h ago");
}

TEST_F(CrewBoardUiTest, TheCardAndThePaneChangeTheirAgeTogetherAtTheBeaconsOwnMinute) {
    start();
    // 14 min 12 s old: "15 min ago" is due 48 s from now.
    Listing cargo = beacon("cargo-run", BeaconType::activity, "cargo",
                           engine::nowMillis() - (14 * 60 + 12) * 1000);
    deliver({cargo});
    // The pane opens a while after the board.
    loop_.advance(std::chrono::seconds(20));
    pump();
    ASSERT_TRUE(board_->click("cargo-run"));
    auto shownAge = [this](const QString& within, const QString& name) {
        QQuickItem* found = board_->itemIn(within, name);
        return found ? found->property("text").toString().toStdString() : "<none>";
    };
    // 6 × 60 / 4 = 90 steps of 4 s cover six minutes. At each step both texts must equal
    // relativeFromNow at the virtual time now, so neither one lags behind the change at 14 min 60
    // s and the later ones.
    for (int step = 0; step < 6 * 60 / 4; ++step) {
        const std::string due = app::relativeFromNow(app::lookupL("en"), cargo.createdAt,
                                                     engine::Scheduler::current().now());
        QQuickItem* row = board_->itemIn("detailPane_cargo-run", "detailRow_2");
        QQuickItem* value = row ? testing::findVisible(row, "detailRowValue") : nullptr;
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(shownAge("cargo-run", "cardAge"), due) << "card, step " << step;
        EXPECT_EQ(value->property("text").toString().toStdString(), due) << "pane, step " << step;
        loop_.advance(std::chrono::seconds(4));
        pump();
    }
}

TEST_F(CrewBoardUiTest, NarrowCardTapsPushTheDetailPageAndWideningShowsTheSelection) {
    start();
    deliver(mixedBoard());
    ASSERT_TRUE(board_->click("mining"));
    ASSERT_NE(item("detailPane_mining"), nullptr);

    // At 900 px wide the two panes go, and the selection is no longer shown.
    board_->resize(900, 800);
    EXPECT_EQ(item("boardTwoPanes"), nullptr);
    EXPECT_EQ(item("detailPane_mining"), nullptr);
    board_->save("board_narrow_en");
    ASSERT_TRUE(board_->click("cargo-run"));
    // In the narrow layout a card tap pushes the detail page instead.
    EXPECT_EQ(topPage(), kListingDetailPage);
    board_->views().dismissTopPage();
    pump();

    board_->resize(1280, 800);
    // Back at 1280 px, the selection from before narrowing shows again.
    EXPECT_NE(item("detailPane_mining"), nullptr);
}

TEST_F(CrewBoardUiTest, TheJoinPillSelectsTheBeaconAndOpensTheJoinSheet) {
    start();
    deliver(mixedBoard());
    // In the wide layout the pill both selects the beacon and opens the join sheet.
    ASSERT_TRUE(board_->click(board_->itemIn("sos-medical", "joinPill")));
    EXPECT_NE(item("detailPane_sos-medical"), nullptr);
    EXPECT_EQ(topSheet(), kJoinSheet);
    board_->views().dismissTopSheet();
    pump();

    // Narrow, it joins without selecting.
    board_->key(Qt::Key_Escape);
    board_->resize(900, 800);
    ASSERT_TRUE(board_->click(board_->itemIn("cargo-run", "joinPill")));
    EXPECT_EQ(topSheet(), kJoinSheet);
    board_->views().dismissTopSheet();
    board_->resize(1280, 800);
    // The narrow join selected nothing, so after widening the pane shows only its placeholder.
    EXPECT_NE(item("detailPanePlaceholder"), nullptr);
}

TEST_F(CrewBoardUiTest, PullingTheEmptyViewRefreshesOnceUntilItsFutureCompletes) {
    start();
    deliver({});
    ASSERT_NE(item("boardEmpty"), nullptr);
    EXPECT_EQ(textOf("emptyTitle"), "No active beacon");
    board_->save("board_empty_en");
    // Each refresh opens one more watch, so the count of watches measures refreshes.
    const std::size_t watches = listings_->watches.size();

    board_->pullDown(item("boardEmpty"));
    // Exactly one refresh per pull.
    EXPECT_EQ(listings_->watches.size(), watches + 1) << "one refresh";
    ASSERT_NE(item("refreshIndicator"), nullptr);
    // The screenshot lets the palette's 200 ms pass: 299 ms in all.
    board_->save("board_refreshing_en");
    loop_.advance(std::chrono::milliseconds(99));
    pump();
    EXPECT_NE(item("refreshIndicator"), nullptr);
    // 200 + 99 + 1 is 300 ms in all, the moment the indicator goes.
    loop_.advance(std::chrono::milliseconds(1));
    pump();
    EXPECT_EQ(item("refreshIndicator"), nullptr);
    // Still one refresh: holding the indicator started no further watch.
    EXPECT_EQ(listings_->watches.size(), watches + 1);

    // The filtered form of the empty view.
    ASSERT_TRUE(board_->click("chip_fr"));
    EXPECT_EQ(textOf("emptyTitle"), "No beacon for these filters");
    board_->save("board_empty_filtered_en");

    // The list can be pulled too.
    ASSERT_TRUE(board_->click("chip_fr"));
    deliver(mixedBoard());
    ASSERT_NE(item("boardList"), nullptr);
    board_->pullDown(item("boardList"));
    // The pull on the list makes the second refresh.
    EXPECT_EQ(listings_->watches.size(), watches + 2);
    EXPECT_NE(item("refreshIndicator"), nullptr);
    loop_.advance(std::chrono::milliseconds(300));
    pump();
    EXPECT_EQ(item("refreshIndicator"), nullptr);
}

TEST_F(CrewBoardUiTest, TheBoardStatesInTheNarrowLayout) {
    board_->resize(900, 800);
    start();
    board_->save("board_narrow_spinner_en");
    deliver({});
    EXPECT_EQ(item("boardTwoPanes"), nullptr);
    board_->save("board_narrow_empty_en");
    // Pressing chip_en once shows the filtered empty view; pressing it again removes that filter
    // before the error.
    ASSERT_TRUE(board_->click("chip_en"));
    board_->save("board_narrow_empty_filtered_en");
    ASSERT_TRUE(board_->click("chip_en"));
    // An exception on the stream puts the board into its error view.
    listings_->latest().addException(std::runtime_error("unavailable"));
    pump();
    ASSERT_NE(item("boardErrorTitle"), nullptr);
    board_->save("board_narrow_error_en");
}

TEST_F(CrewBoardUiTest, ABeaconsErrorShowsRetryThenTheSpinnerThenTheList) {
    start();
    deliver(mixedBoard());
    listings_->latest().addException(std::runtime_error("unavailable"));
    pump();
    ASSERT_NE(item("boardErrorTitle"), nullptr);
    EXPECT_EQ(textOf("boardErrorTitle"), "Couldn't load the beacons.");
    // The error view replaces the cards; it does not draw over them.
    EXPECT_EQ(item("sos-combat"), nullptr);
    board_->save("board_error_en");

    // The error view cannot be pulled.
    const std::size_t watches = listings_->watches.size();
    ASSERT_TRUE(board_->click("boardRetry"));
    // Retry opens a new watch and shows the spinner until that watch delivers.
    EXPECT_EQ(listings_->watches.size(), watches + 1);
    EXPECT_NE(item("boardSpinner"), nullptr);
    deliver(mixedBoard());
    EXPECT_NE(item("sos-combat"), nullptr);
}

TEST_F(CrewBoardUiTest, LaunchAtTheLimitShowsTheQuotaAndOpensNoForm) {
    start();
    Listing mine = beacon("my-beacon", BeaconType::activity, "cargo");
    mine.posterUid = kUid;
    deliver({mine});
    // One own beacon against a limit of one reads "1/1".
    EXPECT_EQ(textOf("quotaCounter"), "1/1");
    // The own beacon has no join pill.
    EXPECT_EQ(board_->itemIn("my-beacon", "joinPill"), nullptr) << "My beacon is no button";

    QQuickItem* launch = item("launchButton");
    ASSERT_NE(launch, nullptr);
    board_->hover(launch);
    EXPECT_EQ(textOf("launchTooltip"), "Maximum number of beacons reached (1)");
    // Drawn over the legend and the filters: nothing covers any part of it.
    QQuickItem* tip = item("launchTooltip");
    ASSERT_NE(tip, nullptr);
    const QRectF tipArea = tip->mapRectToScene(QRectF(0, 0, tip->width(), tip->height()));
    // Probes the centre and the four corners, each 2 px inside the tip. drawnAt must return the
    // tip or one of its children.
    for (const QPointF at :
         {tipArea.center(), tipArea.topLeft() + QPointF(2, 2), tipArea.topRight() + QPointF(-2, 2),
          tipArea.bottomLeft() + QPointF(2, -2), tipArea.bottomRight() + QPointF(-2, -2)}) {
        QQuickItem* seen = board_->drawnAt(at);
        EXPECT_TRUE(seen == tip || (seen && tip->isAncestorOf(seen)))
            << "covered at " << at.x() << "," << at.y() << " by "
            << (seen ? seen->objectName().toStdString() + " " + seen->metaObject()->className()
                     : std::string("nothing"));
    }
    board_->save("board_launch_limit_en");
    ASSERT_TRUE(board_->click(launch));
    // At the limit, Launch shows the same text as a snack bar and pushes no page.
    EXPECT_EQ(board_->views().snackBarText(), "Maximum number of beacons reached (1)");
    EXPECT_TRUE(board_->views().pageStack().empty());

    // The empty view's button skips the quota test: the form applies it.
    ASSERT_TRUE(board_->click("chip_en"));
    // chip_en leaves the board empty, whose button opens the form even at the limit.
    ASSERT_TRUE(board_->click("emptyRaiseBeacon"));
    EXPECT_EQ(topPage(), kPostListingPage);
}

TEST_F(CrewBoardUiTest, LaunchBelowTheLimitOpensTheForm) {
    start();
    deliver({});
    EXPECT_EQ(textOf("quotaCounter"), "0/1");
    ASSERT_TRUE(board_->click("launchButton"));
    EXPECT_EQ(topPage(), kPostListingPage);
}

TEST_F(CrewBoardUiTest, LaunchWithoutDiscordOpensTheDiscordSheetAndNoFormAfterLinking) {
    start("en", false);
    deliver({});
    ASSERT_TRUE(board_->click("launchButton"));
    EXPECT_EQ(topSheet(), kDiscordRequiredSheet);
    // The link arrives while the Discord sheet is still open.
    auth_->controller.add(testing::user(kUid, "Ana", "discord-1"));
    board_->views().dismissTopSheet();
    pump();
    EXPECT_TRUE(board_->views().sheetStack().empty());
    // Closing the sheet after linking does not go on to the form; Launch must be pressed again.
    EXPECT_TRUE(board_->views().pageStack().empty()) << "Launch must be pressed again";
    ASSERT_TRUE(board_->click("launchButton"));
    EXPECT_EQ(topPage(), kPostListingPage);
}

TEST_F(CrewBoardUiTest, OnesOwnBeaconsPillIsATapOnTheCard) {
    start();
    Listing mine = beacon("my-beacon", BeaconType::medical, "secours");
    mine.posterUid = kUid;
    deliver({mine});
    QQuickItem* pill = board_->itemIn("my-beacon", "minePill");
    ASSERT_NE(pill, nullptr);
    // The own beacon's pill behaves like a tap on its card: it selects the beacon and opens no
    // join sheet.
    ASSERT_TRUE(board_->click(pill));
    EXPECT_NE(item("detailPane_my-beacon"), nullptr);
    EXPECT_TRUE(board_->views().sheetStack().empty()) << "no join";
}

TEST_F(CrewBoardUiTest, ReducedMotionStopsAndRestartsThePulseOfUrgentCardsOnly) {
    start();
    deliver(mixedBoard());
    QQuickItem* pulse = board_->itemIn("sos-combat", "beaconPulse");
    ASSERT_NE(pulse, nullptr);
    EXPECT_TRUE(pulse->property("pulsing").toBool());
    // Calm cards draw a static symbol and have no pulse.
    EXPECT_EQ(board_->itemIn("mining", "beaconPulse"), nullptr);
    EXPECT_NE(board_->itemIn("mining", "beaconSymbol"), nullptr);

    board_->motion().set(true);
    pump();
    EXPECT_FALSE(pulse->property("pulsing").toBool());
    // Stopped, the pulse rests at full opacity, not at an in-between frame.
    EXPECT_DOUBLE_EQ(pulse->opacity(), 1.0);
    board_->motion().set(false);
    pump();
    // Turning motion back on restarts the same item; the card is not rebuilt.
    EXPECT_EQ(board_->itemIn("sos-combat", "beaconPulse"), pulse) << "the same card";
    EXPECT_TRUE(pulse->property("pulsing").toBool());
}

// Out of sight (the program's content window is hidden while the main window
// is in the tray or minimised) the endless pulse stops, at full opacity.
TEST_F(CrewBoardUiTest, ThePulseRunsOnlyWhileTheWindowIsShown) {
    start();
    deliver(mixedBoard());
    QQuickItem* pulse = board_->itemIn("sos-combat", "beaconPulse");
    ASSERT_NE(pulse, nullptr);
    ASSERT_TRUE(pulse->property("pulsing").toBool());
    board_->window().hide();
    pump();
    // Hiding the window stops the pulse at full opacity, and showing it again restarts it.
    EXPECT_FALSE(pulse->property("pulsing").toBool());
    EXPECT_DOUBLE_EQ(pulse->opacity(), 1.0);
    board_->window().show();
    pump();
    EXPECT_TRUE(pulse->property("pulsing").toBool());
}

TEST_F(CrewBoardUiTest, TheBlackPaletteRecoloursActivityAndCombatCardsOnly) {
    start();
    deliver(mixedBoard());
    auto stripes = [this] {
        std::map<std::string, QColor> out;
        for (const char* id : {"sos-combat", "sos-medical", "sos-transport", "mining"}) {
            out[id] = board_->itemIn(id, "cardStripe")->property("color").value<QColor>();
        }
        return out;
    };
    const auto before = stripes();
    board_->themes().setThemeKey(app::kBlack.key);
    pump();
    const auto after = stripes();
    // Combat and activity stripes take new colours in the black palette.
    EXPECT_NE(before.at("sos-combat"), after.at("sos-combat"));
    EXPECT_NE(before.at("mining"), after.at("mining"));
    EXPECT_EQ(before.at("sos-medical"), after.at("sos-medical"));
    EXPECT_EQ(before.at("sos-transport"), after.at("sos-transport"));
    // Medical and transport keep theirs, and transport equals kTransportColor.
    EXPECT_EQ(after.at("sos-transport"), QColor::fromRgba(kTransportColor));
}

TEST_F(CrewBoardUiTest, MyChannelsListsTheSessionsWithAVoiceChannel) {
    start();
    deliver(mixedBoard());
    // No session yet, so there is no section.
    EXPECT_EQ(item("mySalonsSection"), nullptr);
    // m1 is the user's own session, with a channel and a capacity of 4. m2 belongs to another
    // poster and has 0 in that place. m3 has an empty channel. m4 is the user's own session, still
    // recruiting.
    matches_->watches.back()->matches.add(
        {testing::session("m1", kUid, {kUid, "x", "y"}, 4, "inSession"),
         testing::session("m2", "other", {"other", kUid}, 0, std::nullopt),
         testing::session("m3", kUid, {kUid}, 2, std::nullopt, ""),
         testing::session("m4", kUid, {kUid, "z"}, 2, "recruiting")});
    pump();
    ASSERT_NE(item("mySalonsSection"), nullptr);
    ASSERT_NE(item("salonRow_m1"), nullptr);
    EXPECT_EQ(item("salonRow_m3"), nullptr) << "no voice channel";
    // m1's three members against 4 read "3/4"; m2, with 0, shows its two members as "2 online".
    EXPECT_EQ(board_->itemIn("salonRow_m1", "salonOccupancy")->property("text").toString(), "3/4");
    EXPECT_EQ(board_->itemIn("salonRow_m2", "salonOccupancy")->property("text").toString(),
              "2 online");
    // The poster gets relist and close; a member (m2) gets leave but no close.
    EXPECT_NE(board_->itemIn("salonRow_m1", "salon_relist"), nullptr);
    EXPECT_NE(board_->itemIn("salonRow_m2", "salon_leave"), nullptr);
    EXPECT_EQ(board_->itemIn("salonRow_m2", "salon_closeSession"), nullptr);
    // Every button with its symbol, the row with a filled check.
    const std::tuple<const char*, const char*, const char*> symbols[] = {
        {"salonRow_m1", "salon_openDiscord", "discord"},
        {"salonRow_m1", "salon_relist", "publish"},
        {"salonRow_m1", "salon_closeSession", "lock"},
        {"salonRow_m2", "salon_openDiscord", "discord"},
        {"salonRow_m2", "salon_leave", "logout"},
        {"salonRow_m4", "salon_freeAbsentSeats", "person_remove"},
        {"salonRow_m4", "salon_closeSession", "lock"}};
    for (const auto& [row, button, symbol] : symbols) {
        QQuickItem* found = board_->itemIn(row, button);
        ASSERT_NE(found, nullptr) << row << " " << button;
        QQuickItem* drawn = testing::findVisible(found, "salonSymbol");
        ASSERT_NE(drawn, nullptr) << button;
        EXPECT_EQ(drawn->property("name").toString(), symbol) << row << " " << button;
    }
    QQuickItem* check = board_->itemIn("salonRow_m1", "salonCheck");
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->property("name").toString(), "check_circle");
    EXPECT_TRUE(check->property("filled").toBool());
    board_->save("board_my_channels_en");

    ASSERT_TRUE(board_->click(board_->itemIn("salonRow_m1", "salon_openDiscord")));
    ASSERT_FALSE(opener_->opened.empty());
    EXPECT_EQ(opener_->opened.back(), "discord://-/channels/1200/v1");

    ASSERT_TRUE(board_->click(board_->itemIn("salonRow_m1", "salon_closeSession")));
    EXPECT_EQ(board_->views().dialogStack().top()->name, kConfirmDialog);
    board_->views().dismissTopDialog();
    pump();
    // A dismissed confirmation calls nothing.
    EXPECT_TRUE(matches_->held.log.empty()) << "dismissed: nothing called";

    // Confirmed: the poster leaving is the close, with the session's id.
    ASSERT_TRUE(board_->click(board_->itemIn("salonRow_m1", "salon_closeSession")));
    confirmTopDialog();
    // Once confirmed, the poster's close is sent as a leave of that session.
    EXPECT_EQ(matches_->held.log, std::vector<std::string>{"leave m1"});
    matches_->held.succeed("leave m1");
    pump();

    // A failure shows its text in the language active when it started.
    ASSERT_TRUE(board_->click(board_->itemIn("salonRow_m2", "salon_leave")));
    EXPECT_EQ(matches_->held.log, (std::vector<std::string>{"leave m1", "leave m2"}));
    // The locale changes while the leave of m2 is still pending.
    auto french = board_->locales().setLocale("fr");
    pump();
    ASSERT_NE(board_->itemIn("salonRow_m2", "salon_leave"), nullptr);
    // The button is already in French.
    EXPECT_EQ(board_->itemIn("salonRow_m2", "salon_leave")
                  ->property("contentItem")
                  .value<QObject*>()
                  ->property("text")
                  .toString(),
              "Quitter le salon");
    matches_->held.fail("leave m2", std::runtime_error("internal"));
    pump();
    // The failure text stays in English, the language active when the leave began.
    EXPECT_EQ(board_->views().snackBarText(), "Could not leave the channel. Try again.");
}

TEST_F(CrewBoardUiTest, MyChannelsTakesHalfTheRoomBelowTheFiltersAtMostAndScrolls) {
    // A short window, so five sessions would take more than half the room.
    board_->resize(1100, 700);
    start();
    deliver(mixedBoard());
    std::vector<Match> sessions;
    for (int i = 1; i <= 5; ++i) {
        const std::string id = "m" + std::to_string(i);
        sessions.push_back(
            testing::session(id, kUid, {kUid, "x"}, 4, "recruiting", "v" + std::to_string(i)));
    }
    matches_->watches.back()->matches.add(std::move(sessions));
    pump();
    QQuickItem* section = item("mySalonsSection");
    QQuickItem* list = item("boardList");
    ASSERT_NE(section, nullptr);
    ASSERT_NE(list, nullptr);
    const QRectF sectionRect = section->mapRectToScene(section->boundingRect());
    const QRectF listRect = list->mapRectToScene(list->boundingRect());
    // The section ends where the board list begins.
    EXPECT_LE(sectionRect.bottom(), listRect.top() + 0.5);
    // The list keeps at least the section's height, so the section takes at most half.
    EXPECT_GE(listRect.height(), sectionRect.height() - 0.5) << "the board keeps half";
    board_->save("board_my_channels_many_en");

    // The last row comes into view by scrolling the section, and its button works.
    QQuickItem* rows = item("mySalonsRows");
    ASSERT_NE(rows, nullptr);
    // Scrolls to the end: contentHeight minus the visible height.
    rows->setProperty("contentY", rows->property("contentHeight").toDouble() - rows->height());
    pump();
    QQuickItem* last = board_->itemIn("salonRow_m5", "salon_openDiscord");
    ASSERT_NE(last, nullptr);
    const QRectF shown = rows->mapRectToScene(rows->boundingRect());
    // The last row's button lies wholly inside the visible part of the rows.
    EXPECT_TRUE(shown.contains(last->mapRectToScene(last->boundingRect())));
    ASSERT_TRUE(board_->click(last));
    ASSERT_FALSE(opener_->opened.empty());
    EXPECT_EQ(opener_->opened.back(), "discord://-/channels/1200/v5");
}

TEST_F(CrewBoardUiTest, ChangingTheSelectionLogsNoQmlError) {
    std::vector<std::string> warnings;
    // Collects every warning the QML engine reports while the selection changes.
    QObject::connect(&board_->engine(), &QQmlEngine::warnings, &board_->engine(),
                     [&](const QList<QQmlError>& errors) {
                         for (const QQmlError& error : errors) {
                             warnings.push_back(error.toString().toStdString());
                         }
                     });
    start();
    deliver(mixedBoard());
    // Beacons with more and fewer rows in turn, a filter that hides the
    // selected one, Escape, and the selected beacon leaving the board.
    for (const char* id : {"cargo-run", "mining", "sos-combat", "cargo-run", "sos-medical"}) {
        ASSERT_TRUE(board_->click(id)) << id;
    }
    ASSERT_TRUE(board_->click("segment_industrie"));
    ASSERT_TRUE(board_->click("segmentAll"));
    board_->key(Qt::Key_Escape);
    ASSERT_TRUE(board_->click("cargo-run"));
    auto fewer = mixedBoard();
    fewer.erase(fewer.begin() + 3);  // cargo-run
    // The selected beacon leaves the board while selected.
    deliver(fewer);
    ASSERT_TRUE(board_->click("mining"));
    // No QML warning at any step.
    EXPECT_EQ(warnings, std::vector<std::string>{});
}

TEST_F(CrewBoardUiTest, AFailedCloseSessionShowsItsSnackBarAndKeepsTheRow) {
    start();
    deliver(mixedBoard());
    matches_->watches.back()->matches.add(
        {testing::session("m4", kUid, {kUid, "z"}, 2, "recruiting")});
    pump();
    ASSERT_TRUE(board_->click(board_->itemIn("salonRow_m4", "salon_closeSession")));
    confirmTopDialog();
    // The close of one's own session is sent as a leave.
    ASSERT_EQ(matches_->held.log, std::vector<std::string>{"leave m4"});
    matches_->held.fail("leave m4", std::runtime_error("unavailable"));
    pump();
    EXPECT_EQ(board_->views().snackBarText(), "Could not close the beacon. Try again.");
    EXPECT_NE(item("salonRow_m4"), nullptr);
    // On failure the row stays, and its close button can be pressed again.
    EXPECT_NE(board_->itemIn("salonRow_m4", "salon_closeSession"), nullptr) << "pressable again";
}

// The board in English in every palette, and in the other languages in the
// default one; wide and narrow.
class BoardScreenshots : public CrewBoardUiTest,
                         public ::testing::WithParamInterface<const char*> {};

TEST_P(BoardScreenshots, Board) {
    const std::string language = GetParam();
    start(GetParam());
    deliver(mixedBoard());
    ASSERT_TRUE(board_->click("cargo-run"));
    // English is saved in every palette; the other languages only in the default palette.
    for (const auto* palette : app::palettes) {
        if (language != "en" && palette->key != app::kCinderVale.key) {
            continue;
        }
        board_->themes().setThemeKey(palette->key);
        board_->save(QString("board_%1_%2").arg(GetParam(), QString::fromStdString(palette->key)));
    }
    // The default palette is set back before the narrow shot, so the last theme shown does not
    // carry into it.
    board_->themes().setThemeKey(app::kCinderVale.key);
    board_->resize(900, 800);
    board_->save(QString("board_narrow_%1").arg(GetParam()));
}

// Each of the four languages runs the whole screenshot test once.
INSTANTIATE_TEST_SUITE_P(Languages, BoardScreenshots, ::testing::Values("de", "en", "es", "fr"));

}  // namespace
}  // namespace veltrakin::matchmaking
