// The program under a window manager (openbox) on a real X screen, which
// moves the focus to the window on every click: a person on the e-mail page
// clicks between the two fields and types into each, many times over, and
// every letter lands in the field last clicked, none in the other, none in
// nothing (each field's text, read from the X server's pixels, grows by the
// letter typed into it); signed in, the account sheet opened by a click
// closes on Escape every time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "window_marks.h"

namespace veltrakin::screen_testing {
namespace {

// Where each field draws its text: from its left padding to short of its
// end (the password field's eye button).
const QRect kEmailText(436, 175, 360, 20);
const QRect kPasswordText(436, 252, 360, 20);
constexpr int kRounds = 12;
// A letter moves the text's end by its width (at least 7 px at this size);
// the blinking cursor at the end of the focused field by up to 4.
constexpr int kLetter = 6;
constexpr int kCursor = 4;

// The right end of the text drawn in `area` (the last column holding a
// pixel of the text colour); -1 while the field is empty.
int textEnd(const QImage& window, const QRect& area) {
    for (int x = area.right(); x >= area.left(); --x) {
        if (countNear(window, QRect(x, area.top(), 1, area.height()), kTextPrimary, 40) > 0) {
            return x;
        }
    }
    return -1;
}

struct Ends {
    int email;
    int password;
};

TEST(WindowManagerFocus, EveryClickOnAFieldTakesTheLettersTypedNext) {
    ScreenSession session(ScreenOptions{.noSessionBus = true, .windowManager = true});
    std::string why;
    const auto window = startOnEmailPage(session, why);
    ASSERT_TRUE(window) << why;
    const QPoint origin = window->topLeft();

    const auto ends = [&session, &window](const std::function<bool(const Ends&)>& until) {
        Ends found{-1, -1};
        session.grabUntil(
            *window,
            [&found, &until](const QImage& shot) {
                found = {textEnd(shot, kEmailText), textEnd(shot, kPasswordText)};
                return until(found);
            },
            std::chrono::seconds(5));
        return found;
    };

    // A round: click a field, type one letter, and see that field's text
    // grow while the other's stays. A letter typed into nothing leaves both
    // as they were.
    struct Step {
        const char* field;
        QPoint at;
        QString letter;
        int Ends::*grows;
        int Ends::*stays;
    };
    const Step steps[] = {
        {"password", kPasswordInput, QStringLiteral("x"), &Ends::password, &Ends::email},
        {"e-mail", kEmailInput, QStringLiteral("m"), &Ends::email, &Ends::password},
    };
    // Each field holds two letters first, so each text has an end to grow
    // from: an empty field's end would be its cursor alone, which stands
    // within two letters of the field's start.
    const int start = kEmailText.left() + 3 * kLetter;
    Ends before{-1, -1};
    for (const Step& step : steps) {
        ASSERT_TRUE(session.click(origin + step.at));
        ASSERT_TRUE(session.type(step.letter + step.letter));
        before = ends([&](const Ends& now) { return now.*step.grows >= start; });
        ASSERT_GE(before.*step.grows, start) << "the " << step.field << " field took no letters";
        // Both letters drawn: the same end twice running.
        for (int look = 0, last = -1; look < 20 && before.*step.grows != last; ++look) {
            last = before.*step.grows;
            before = ends([](const Ends&) { return true; });
        }
    }
    int lost = 0;
    for (int round = 1; round <= kRounds; ++round) {
        for (const Step& step : steps) {
            ASSERT_TRUE(session.click(origin + step.at));
            ASSERT_TRUE(session.type(step.letter));
            const Ends after = ends(
                [&](const Ends& now) { return now.*step.grows >= before.*step.grows + kLetter; });
            if (after.*step.grows < before.*step.grows + kLetter) {
                ++lost;
                ADD_FAILURE() << "round " << round << ": the " << step.field
                              << " field did not get its letter";
            }
            EXPECT_LE(std::abs(after.*step.stays - before.*step.stays), kCursor)
                << "round " << round << ": a letter for the " << step.field
                << " field reached the other";
            before = after;
        }
    }
    const QImage last = session.grab(*window);
    EXPECT_TRUE(saveScreenshot(last, QStringLiteral("real_screen_window_manager_fields")));
    EXPECT_EQ(lost, 0) << "of " << 2 * kRounds << " clicks";
}

bool showsSheet(const QImage& window) {
    return !showsSignIn(window) && countNear(window, kAccountFill, kAccentDim) == 0;
}

TEST(WindowManagerFocus, EscapeClosesTheAccountSheetOpenedByAClickEveryTime) {
    ScreenSession session(
        ScreenOptions{.localBackend = true, .noSessionBus = true, .windowManager = true});
    std::string why;
    const auto window = startOnEmailPage(session, why);
    ASSERT_TRUE(window) << why;
    const QPoint origin = window->topLeft();
    ASSERT_TRUE(signInAsDemoPlayer(session, origin));
    ASSERT_TRUE(showsSignedInShell(session.grabUntil(*window, showsSignedInShell)))
        << session.programOutput().toStdString();

    // The account button; and the app bar's middle, above the sheet, where
    // a click only closes it.
    const QPoint account = origin + kAccountFill.center() + QPoint(8, 0);
    const QPoint above = origin + QPoint(640, 28);
    int kept = 0;
    for (int round = 1; round <= 8; ++round) {
        ASSERT_TRUE(session.click(account));
        ASSERT_TRUE(showsSheet(session.grabUntil(*window, showsSheet))) << "round " << round;
        ASSERT_TRUE(session.key(QStringLiteral("Escape")));
        if (!showsSignedInShell(
                session.grabUntil(*window, showsSignedInShell, std::chrono::seconds(5)))) {
            ++kept;
            ADD_FAILURE() << "round " << round << ": Escape left the sheet open";
            ASSERT_TRUE(session.click(above));
            ASSERT_TRUE(showsSignedInShell(session.grabUntil(*window, showsSignedInShell)));
        }
    }
    EXPECT_TRUE(saveScreenshot(session.grab(*window),
                               QStringLiteral("real_screen_window_manager_account_closed")));
    EXPECT_EQ(kept, 0) << "of 8 presses";
}

}  // namespace
}  // namespace veltrakin::screen_testing
