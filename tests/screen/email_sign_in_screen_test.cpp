// The program against the local back end on a real X screen: a person opens
// the e-mail page from the sign-in screen, types a demo account's address and
// password and presses Return; the window then shows the signed-in shell with
// its requests and account actions at the right end of the app bar.
#include <gtest/gtest.h>

#include "window_marks.h"

namespace veltrakin::screen_testing {
namespace {

TEST(EmailSignInScreen, ADemoAccountSignsInThroughTheWindowIntoTheSignedInShell) {
    ScreenSession session(ScreenOptions{.localBackend = true, .noSessionBus = true});
    std::string why;
    QImage page;
    const auto window = startOnEmailPage(session, why, &page);
    EXPECT_TRUE(saveScreenshot(page, QStringLiteral("real_screen_email_page")));
    ASSERT_TRUE(window) << why;
    ASSERT_TRUE(signInAsDemoPlayer(session, window->topLeft()));

    const QImage shell = session.grabUntil(*window, showsSignedInShell);
    EXPECT_TRUE(saveScreenshot(shell, QStringLiteral("real_screen_email_signed_in")));
    EXPECT_TRUE(showsSignedInShell(shell))
        << "account fill " << countNear(shell, kAccountFill, kAccentDim) << ", requests on surface "
        << countNear(shell, kRequestsButton, kSurface) << "\n"
        << session.programOutput().toStdString();
}

}  // namespace
}  // namespace veltrakin::screen_testing
