// The crew board and its posting form in the real shell, offscreen, used
// with the keyboard alone: every control of the board shows the focus, the
// form opened by Space on "Launch" takes the keyboard, Tab leaves its
// three-line note, Escape closes it wherever the focus is and gives the
// focus back to "Launch", and the detail pane's buttons answer Return.
#include "crew_pages_ui_fixture.h"

#include "app/matchmaking/ui/tests/keyboard_walk.h"

namespace veltrakin::matchmaking {
namespace {

using testing::expectReachedAndShown;
using testing::FocusStop;
using testing::inside;

class CrewKeyboardUiTest : public CrewPagesUiTest {
  protected:
    // The wide layout, with one urgent beacon and one of another player.
    void startBoard() {
        shell().resize(1280, 800);
        startCrew();
        deliver({recentBeacon("b1", BeaconType::medical), recentBeacon("b2")});
    }
    std::vector<FocusStop> tabs(int presses) {
        return testing::walk(
            window(), [this] { pump(); }, presses);
    }
    bool tabTo(const QString& name) {
        return testing::tabTo(
            window(), [this] { pump(); }, name);
    }
    QString focusedName() { return testing::nameOf(window().activeFocusItem()); }
    // Tab until the named item has the focus; every stop on the way.
    std::vector<FocusStop> tabsUntil(const QString& name, int presses = 60) {
        std::vector<FocusStop> stops;
        while (static_cast<int>(stops.size()) < presses &&
               (stops.empty() || stops.back().name != name)) {
            const auto next = tabs(1);
            stops.push_back(next.front());
        }
        return stops;
    }
};

TEST_F(CrewKeyboardUiTest, EveryControlOfTheBoardShowsTheFocusTabGivesIt) {
    startBoard();
    expectReachedAndShown(tabs(30), {"paletteButton", "languageButton", "requestsButton",
                                     "accountButton", "launchButton", "boardSearch", "segmentAll",
                                     "segment_combat", "chip_fr", "chip_en", "b1", "joinPill"});
    ASSERT_TRUE(tabTo("chip_fr"));
    save("keyboard_board_chip_focus");

    // Return on a card selects it; the pane's buttons take the focus too.
    ASSERT_TRUE(tabTo("b2"));
    key(Qt::Key_Return);
    ASSERT_NE(item("detailPane_b2"), nullptr);
    ASSERT_TRUE(tabTo("detailAnswer"));
    EXPECT_TRUE(testing::showsFocus(window().activeFocusItem()));
    ASSERT_TRUE(tabTo("detailReport"));
    EXPECT_TRUE(testing::showsFocus(window().activeFocusItem()));
}

TEST_F(CrewKeyboardUiTest, SpaceOnLaunchOpensTheFormWithTheKeyboardInItAndTabLeavesTheNote) {
    startBoard();
    ASSERT_TRUE(tabTo("launchButton"));
    key(Qt::Key_Space);
    QQuickItem* page = item("postListingPage");
    ASSERT_NE(page, nullptr);

    const auto stops = tabsUntil("noteFieldInput");
    ASSERT_EQ(stops.back().name, "noteFieldInput");
    expectReachedAndShown(stops, {}, page);
    testing::typeKeys(window(), "mic");
    key(Qt::Key_Tab);
    EXPECT_NE(focusedName(), "noteFieldInput");
    EXPECT_TRUE(inside(window().activeFocusItem(), page));
    EXPECT_EQ(item("noteFieldInput")->property("text").toString(), "mic");
    key(Qt::Key_Backtab);
    EXPECT_EQ(focusedName(), "noteFieldInput");
    save("keyboard_post_form_note_focus");

    // The rest of the form, round to the page's first control again.
    expectReachedAndShown(tabsUntil("pageBack"), {"approvalSwitch", "postSubmit", "pageBack"},
                          page);

    // Return and Enter turn the approval switch as Space does.
    ASSERT_TRUE(tabTo("approvalSwitch"));
    for (const auto& [press, on] : {std::pair{Qt::Key_Return, true}, {Qt::Key_Enter, false}}) {
        key(press);
        EXPECT_EQ(item("approvalSwitch")->property("checked").toBool(), on) << "key " << press;
    }
}

TEST_F(CrewKeyboardUiTest, TheActivityRowScrollsToTheSegmentTabGivesIt) {
    // A narrow board: the row of activity segments runs past its edge.
    shell().resize(1100, 800);
    startCrew();
    deliver({recentBeacon("b1")});
    auto* row = qobject_cast<QQuickItem*>(item("boardSegments"));
    ASSERT_NE(row, nullptr);
    // Each segment the focus reaches, forward and back, lies inside the row
    // with its ring (4 px around it).
    const auto inView = [row](QQuickItem* segment) {
        const QRectF area = segment->mapRectToItem(row, segment->boundingRect());
        return area.left() >= 4 && area.right() <= row->width() - 4;
    };
    ASSERT_TRUE(tabTo("segmentAll"));
    int seen = 0;
    bool pastTheEdge = false;
    for (Qt::Key press : {Qt::Key_Tab, Qt::Key_Backtab}) {
        for (QQuickItem* focused = window().activeFocusItem();
             focused != nullptr && testing::inside(focused, row); ++seen) {
            EXPECT_TRUE(inView(focused)) << focusedName().toStdString() << " out of view";
            pastTheEdge = pastTheEdge || row->property("contentX").toReal() > 0;
            key(press);
            focused = window().activeFocusItem();
            if (press == Qt::Key_Tab && !testing::inside(focused, row)) {
                key(Qt::Key_Backtab);
                break;
            }
        }
    }
    EXPECT_GT(seen, 4);
    EXPECT_TRUE(pastTheEdge) << "the row was not wider than its view";
}

TEST_F(CrewKeyboardUiTest, AHeldReturnPressesAButtonOnce) {
    startBoard();
    click("launchButton");
    ASSERT_NE(item("postListingPage"), nullptr);
    struct Case {
        const char* control;
        const char* property;
        QVariant after;
    };
    const Case cases[] = {
        {"headcountPlus", nullptr, {}},
        {"approvalSwitch", "checked", true},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(tabTo(c.control)) << c.control;
        // Return held: one press, the keyboard's repeats, one release.
        for (Qt::Key held : {Qt::Key_Return, Qt::Key_Enter}) {
            const QString before = textOf("headcountValue");
            const bool wasOn = item("approvalSwitch")->property("checked").toBool();
            QTest::sendKeyEvent(QTest::Press, &window(), held, QString(), Qt::NoModifier);
            for (int repeat = 0; repeat < 5; ++repeat) {
                QKeyEvent again(QEvent::KeyPress, held, Qt::NoModifier, QString(), true);
                QCoreApplication::sendEvent(&window(), &again);
            }
            QTest::sendKeyEvent(QTest::Release, &window(), held, QString(), Qt::NoModifier);
            pump();
            if (c.property == nullptr) {
                EXPECT_EQ(textOf("headcountValue").toInt(), before.toInt() + 1)
                    << c.control << " key " << held;
            } else {
                EXPECT_EQ(item("approvalSwitch")->property("checked").toBool(), !wasOn)
                    << c.control << " key " << held;
            }
        }
    }
}

TEST_F(CrewKeyboardUiTest, EscapeClosesTheFormWhereverTheFocusIsAndLaunchHasItAgain) {
    startBoard();
    struct Case {
        const char* where;
        QString focus;  // empty: as it opened
    };
    const std::vector<Case> cases{
        {"as opened", {}},
        {"in the star-system field", "systemFieldInput"},
        {"in the note", "noteFieldInput"},
        {"on the submit button", "postSubmit"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(tabTo("launchButton")) << c.where;
        key(Qt::Key_Space);
        ASSERT_NE(item("postListingPage"), nullptr) << c.where;
        if (!c.focus.isEmpty()) {
            ASSERT_TRUE(tabTo(c.focus)) << c.where;
        }
        key(Qt::Key_Escape);
        EXPECT_EQ(item("postListingPage"), nullptr) << c.where;
        EXPECT_TRUE(views().pageStack().empty()) << c.where;
        EXPECT_EQ(focusedName(), "launchButton") << c.where;
    }
    // Opened by a click, too.
    click("launchButton");
    ASSERT_NE(item("postListingPage"), nullptr);
    key(Qt::Key_Escape);
    EXPECT_EQ(item("postListingPage"), nullptr);
    EXPECT_TRUE(boardListings_->posts.log.empty()) << "nothing was posted";
}

}  // namespace
}  // namespace veltrakin::matchmaking
