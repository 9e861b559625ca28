// The program against the local back end on a real X screen: a person opens
// the e-mail page from the sign-in screen, types a demo account's address and
// password and presses Return; the window then shows the signed-in shell with
// its requests and account actions at the right end of the app bar.
#include <gtest/gtest.h>

#include "window_marks.h"

namespace veltrakin::screen_testing {
namespace {

// In the window's client area of 1280 px: the sign-in screen's "Use an
// email"; on the e-mail page the two fields and the accent submit button
// left of its label, in the 420 px column from x 430.
const QPoint kUseEmail(640, 333);
const QPoint kEmailInput(640, 185);
const QPoint kPasswordInput(640, 262);
const QRect kSubmitButton(440, 306, 140, 30);
// The app bar's right end: the account button's circle (its fill left of
// the initial, its accent rim around it) and the requests button left of it.
const QRect kAccountFill(1212, 25, 4, 4);  // the avatar circle, left of the initial
const QRect kRequestsButton(1186, 12, 32, 32);

bool filled(const QImage& window, const QRect& area, QRgb colour) {
    return countNear(window, area, colour) == area.width() * area.height();
}

bool showsEmailPage(const QImage& window) {
    return filled(window, kSubmitButton, kAccent) && !showsSignIn(window);
}

bool showsSignedInShell(const QImage& window) {
    return !showsSignIn(window) && !filled(window, kSubmitButton, kAccent) &&
           filled(window, kAccountFill, kAccentDim) &&
           countNear(window, kRequestsButton, kSurface) <
               kRequestsButton.width() * kRequestsButton.height() - 20;
}

TEST(EmailSignInScreen, ADemoAccountSignsInThroughTheWindowIntoTheSignedInShell) {
    ScreenSession session(ScreenOptions{.localBackend = true, .noSessionBus = true});
    const auto window = session.startAndWaitForWindow();
    ASSERT_TRUE(window) << session.error().toStdString();
    const QPoint origin = window->topLeft();

    ASSERT_TRUE(showsSignIn(session.grabUntil(*window, showsSignIn)))
        << session.programOutput().toStdString();
    ASSERT_TRUE(session.click(origin + kUseEmail));
    const QImage page = session.grabUntil(*window, showsEmailPage);
    EXPECT_TRUE(saveScreenshot(page, QStringLiteral("real_screen_email_page")));
    ASSERT_TRUE(showsEmailPage(page)) << session.programOutput().toStdString();

    ASSERT_TRUE(session.click(origin + kEmailInput));
    ASSERT_TRUE(session.type(QStringLiteral("ayla@demo.veltrakin.test")));
    ASSERT_TRUE(session.click(origin + kPasswordInput));
    ASSERT_TRUE(session.type(QStringLiteral("demo-pass-1")));
    ASSERT_TRUE(session.key(QStringLiteral("Return")));

    const QImage shell = session.grabUntil(*window, showsSignedInShell);
    EXPECT_TRUE(saveScreenshot(shell, QStringLiteral("real_screen_email_signed_in")));
    EXPECT_TRUE(showsSignedInShell(shell))
        << "account fill " << countNear(shell, kAccountFill, kAccentDim) << ", requests on surface "
        << countNear(shell, kRequestsButton, kSurface) << "\n"
        << session.programOutput().toStdString();
}

}  // namespace
}  // namespace veltrakin::screen_testing
