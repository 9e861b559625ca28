// The program against the local back end's demo data on a real X screen:
// the player signs in with Google (the back end's page approves at once; the
// program's browser is a script that follows the address with curl; no
// credential store answers, so the session stays in memory), and the shell's
// body becomes the crew board with the demo beacons' cards.
#include <gtest/gtest.h>

#include "window_marks.h"

namespace veltrakin::screen_testing {
namespace {

// The medical beacons' red and the transport beacons' teal, the same in
// every palette.
constexpr QRgb kDanger = 0xFFEF4444;
constexpr QRgb kTransport = 0xFF1D9E75;

// The board column's cards, under the bar, the legend and the filters.
QRect cardsArea(const QImage& window) {
    return QRect(0, 280, 420, window.height() - 280);
}

// Each urgent card has a 3-pixel stripe and a symbol in its type's colour.
bool showsCards(const QImage& window) {
    return countNear(window, cardsArea(window), kDanger, 8) >= 200 &&
           countNear(window, cardsArea(window), kTransport, 8) >= 200;
}

TEST(BoardScreen, TheSignedInProgramShowsTheDemoBoardWithItsCards) {
    ScreenSession session(ScreenOptions{
        .localBackend = true,
        .browserScript = QStringLiteral("curl -s -L -o /dev/null \"$1\" >/dev/null 2>&1 &"),
        .noSessionBus = true});
    const auto window = session.startAndWaitForWindow();
    ASSERT_TRUE(window) << session.error().toStdString();
    ASSERT_TRUE(showsSignIn(session.grabUntil(*window, showsSignIn)))
        << session.programOutput().toStdString();

    ASSERT_TRUE(session.click(window->topLeft() + kGoogleButtonRight.center()));
    const QImage shot = session.grabUntil(*window, showsCards);
    ASSERT_FALSE(shot.isNull()) << session.programOutput().toStdString();
    EXPECT_TRUE(saveScreenshot(shot, QStringLiteral("real_screen_board")));
    EXPECT_TRUE(showsCards(shot)) << "red " << countNear(shot, cardsArea(shot), kDanger, 8)
                                  << ", teal " << countNear(shot, cardsArea(shot), kTransport, 8)
                                  << "\n"
                                  << session.programOutput().toStdString();
    // The sign-in screen has gone; the detail pane's side shows no card.
    EXPECT_FALSE(showsSignIn(shot));
    EXPECT_EQ(
        countNear(shot, QRect(430, 280, shot.width() - 430, shot.height() - 280), kTransport, 8),
        0);
}

}  // namespace
}  // namespace veltrakin::screen_testing
