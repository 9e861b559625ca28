// The program against the local back end's demo data on a real X screen:
// the player signs in with Google (the back end's page approves at once; the
// program's browser is a script that follows the address with curl; no
// credential store answers, so the session stays in memory), and the shell's
// body becomes the crew board with the demo beacons' cards, the app bar's
// inbox and Discord's logo on the cards' pills.
#include <gtest/gtest.h>

#include <string>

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

constexpr QRgb kTextMuted = 0xFF9A8060;

// The requests button's inbox, 20 px in the muted text colour, centred in
// the button that stands left of the account button at the bar's right end
// (10 px margin, the 64 px account button, 4 px, then the 48 px button).
QRect inboxArea(const QImage& window) {
    const int centre = window.width() - 10 - 64 - 4 - 24;
    return QRect(centre - 14, 28 - 14, 28, 28);
}

bool near(QRgb a, QRgb b, int tolerance) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance &&
           std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// The inbox: a thin tray outline of some 16 px square, all in the muted
// colour (no pixel of the bar's text colour).
bool showsInbox(const QImage& window) {
    const QRect area = inboxArea(window);
    if (countNear(window, area, kTextMuted, 24) < 10 ||
        countNear(window, area, kTextPrimary, 24) != 0) {
        return false;
    }
    QRect drawn;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (near(window.pixel(x, y), kTextMuted, 40)) {
                drawn |= QRect(x, y, 1, 1);
            }
        }
    }
    return drawn.width() >= 14 && drawn.height() >= 14;
}

// The box of the first Join/Respond pill's symbol: the pill is a stadium of
// 30 px in the accent's dim shade at a card's right end; its 16 px symbol
// starts 10 px in and stands in its middle. Empty when no pill shows.
QRect firstPillSymbol(const QImage& window) {
    const QRect cards = cardsArea(window);
    for (int y = cards.top(); y < cards.bottom() - 30; ++y) {
        int run = 0;
        for (int x = 250; x < cards.right(); ++x) {
            run = near(window.pixel(x, y), kAccentDim, 6) ? run + 1 : 0;
            if (run >= 30) {
                for (int left = 250; left < cards.right(); ++left) {
                    if (near(window.pixel(left, y + 15), kAccentDim, 6)) {
                        return QRect(left + 10, y + 7, 16, 16);
                    }
                }
            }
        }
    }
    return {};
}

// Discord's logo: a solid face with two eyes, so a row through the eyes
// reads face, eye, face, eye, face; and it covers a good part of its box.
bool showsDiscordLogo(const QImage& window, const QRect& box) {
    if (box.isEmpty() ||
        countNear(window, box, kTextPrimary, 40) < box.width() * box.height() / 3) {
        return false;
    }
    for (int y = box.top() + 6; y <= box.top() + 11; ++y) {
        // The row as runs: F for the face's colour, D for the pill's.
        std::string runs;
        for (int x = box.left() - 1; x <= box.right() + 1; ++x) {
            const QRgb at = window.pixel(x, y);
            const char kind = near(at, kTextPrimary, 40) ? 'F' : near(at, kAccentDim, 24) ? 'D' : 0;
            if (kind != 0 && (runs.empty() || runs.back() != kind)) {
                runs += kind;
            }
        }
        if (runs.find("FDFDF") != std::string::npos) {
            return true;
        }
    }
    return false;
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

    // The symbols are the symbol font's and Discord's logo: the app bar's
    // inbox and the first card's pill.
    EXPECT_TRUE(showsInbox(shot)) << countNear(shot, inboxArea(shot), kTextMuted, 24)
                                  << " px of the muted colour";
    const QRect pill = firstPillSymbol(shot);
    ASSERT_FALSE(pill.isEmpty()) << "no join pill";
    EXPECT_TRUE(showsDiscordLogo(shot, pill))
        << "at " << pill.x() << "," << pill.y() << ": " << countNear(shot, pill, kTextPrimary, 40)
        << " px of the face";
}

}  // namespace
}  // namespace veltrakin::screen_testing
