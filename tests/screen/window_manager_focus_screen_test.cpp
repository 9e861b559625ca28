// The program under a window manager (openbox) on a real X screen, which
// moves the focus to the window on every click: a person on the e-mail page
// clicks between the two fields and types into each, many times over, and
// every letter lands in the field last clicked, none in the other, none in
// nothing (each field's text, read from the X server's pixels, grows by the
// letter typed into it); signed in, the account sheet opened by a click
// closes on Escape every time.
#include <gtest/gtest.h>

#include <QProcess>
#include <cstdlib>
#include <functional>
#include <memory>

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

// Clicks between the two fields and types a letter after each, `rounds`
// times. With `slowManager` the window manager handles each click only
// after the letter was typed (it is stopped meanwhile, as a loaded machine
// leaves it waiting), and a busy process runs beside the program.
void typeAfterEachClick(int rounds, bool slowManager) {
    std::unique_ptr<QProcess> busy;
    if (slowManager) {
        busy = std::make_unique<QProcess>();
        busy->start(QStringLiteral("sh"),
                    {QStringLiteral("-c"), QStringLiteral("while :; do :; done")});
        ASSERT_TRUE(busy->waitForStarted());
    }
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
    for (int round = 1; round <= rounds; ++round) {
        for (const Step& step : steps) {
            ASSERT_TRUE(!slowManager || session.pauseWindowManager());
            ASSERT_TRUE(session.click(origin + step.at));
            ASSERT_TRUE(session.type(step.letter));
            ASSERT_TRUE(!slowManager || session.resumeWindowManager());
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
    EXPECT_TRUE(saveScreenshot(last, slowManager
                                         ? QStringLiteral("real_screen_window_manager_fields_slow")
                                         : QStringLiteral("real_screen_window_manager_fields")));
    EXPECT_EQ(lost, 0) << "of " << 2 * rounds << " clicks";
    if (busy) {
        busy->kill();
        busy->waitForFinished();
    }
}

TEST(WindowManagerFocus, EveryClickOnAFieldTakesTheLettersTypedNext) {
    typeAfterEachClick(kRounds, false);
}

TEST(WindowManagerFocus, ALetterTypedBeforeTheManagerHandledTheClickReachesTheFieldClicked) {
    typeAfterEachClick(kRounds, true);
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

// The posting form, opened from the board's "Launch": its three dropdowns
// in a 1280 px client area, each as a field's middle, the entry to choose
// in its open list, and where the field draws its value.
struct FormDropdown {
    const char* name;
    QPoint field;
    QPoint entry;
};
inline const QPoint kLaunchButton(352, 83);
inline const QRect kPostTitle(72, 18, 150, 20);

QRect valueArea(const FormDropdown& dropdown) {
    return QRect(326, dropdown.field.y() - 10, 380, 20);
}

TEST(WindowManagerFocus, AClickOnADropdownsEntryChoosesIt) {
    ScreenSession session(
        ScreenOptions{.localBackend = true, .noSessionBus = true, .windowManager = true});
    std::string why;
    const auto window = startOnEmailPage(session, why);
    ASSERT_TRUE(window) << why;
    const QPoint origin = window->topLeft();
    ASSERT_TRUE(signInAsDemoPlayer(session, origin));
    ASSERT_TRUE(showsSignedInShell(session.grabUntil(*window, showsSignedInShell)))
        << session.programOutput().toStdString();
    ASSERT_TRUE(session.click(origin + kLaunchButton));
    const auto formShown = [](const QImage& shot) {
        return countNear(shot, kPostTitle, kTextPrimary, 40) > 20 &&
               countNear(shot, QRect(320, 700, 640, 50), kAccent) > 10000;
    };
    ASSERT_TRUE(formShown(session.grabUntil(*window, formShown))) << "no posting form";

    // Activity "Industrie" (its role becomes "Minage"), the role's second
    // entry, language "FR / EN": each list opens below its field, one entry
    // every 40 px.
    const FormDropdown dropdowns[] = {
        {"activity", {640, 248}, {640, 377}},
        {"role", {640, 328}, {640, 417}},
        {"language", {640, 410}, {640, 539}},
    };
    int kept = 0;
    for (const FormDropdown& dropdown : dropdowns) {
        const QImage before = session.grab(*window);
        const QRect value = valueArea(dropdown);
        const QImage shownValue = before.copy(value);
        ASSERT_TRUE(session.click(origin + dropdown.field)) << dropdown.name;
        // The list is open once the entry's row is drawn over the form.
        const QRect row(dropdown.entry.x() - 300, dropdown.entry.y() - 15, 600, 30);
        const auto opened = [&](const QImage& shot) { return shot.copy(row) != before.copy(row); };
        ASSERT_TRUE(opened(session.grabUntil(*window, opened, std::chrono::seconds(10))))
            << dropdown.name << ": the list did not open";
        ASSERT_TRUE(session.click(origin + dropdown.entry)) << dropdown.name;
        // Closed again, the field shows another value.
        const auto chosen = [&](const QImage& shot) {
            return shot.copy(value) != shownValue && !opened(shot);
        };
        const QImage after = session.grabUntil(*window, chosen, std::chrono::seconds(10));
        if (after.copy(value) == shownValue) {
            ++kept;
            ADD_FAILURE() << dropdown.name << ": the click on an entry left the value as it was";
        }
        // Nothing else opened where the click was (the field beneath it).
        EXPECT_FALSE(opened(after)) << dropdown.name << ": something is open under the entry";
        if (opened(after)) {
            ASSERT_TRUE(session.key(QStringLiteral("Escape")));
            session.grabUntil(*window, [&](const QImage& shot) { return !opened(shot); });
        }
    }
    EXPECT_TRUE(saveScreenshot(session.grab(*window),
                               QStringLiteral("real_screen_window_manager_dropdowns")));
    EXPECT_EQ(kept, 0) << "of 3 dropdowns";
}

}  // namespace
}  // namespace veltrakin::screen_testing
