// The program against the local back end on a real X screen: nobody is
// signed in, so the shell's body shows the sign-in screen, its white Google
// button centred in the 420 px column, and no account action in the app bar.
#include <gtest/gtest.h>

#include "window_marks.h"

namespace veltrakin::screen_testing {
namespace {

TEST(SignInScreen, TheProgramShowsTheSignInScreenWhileNobodyIsSignedIn) {
    ScreenSession session(ScreenOptions{.localBackend = true});
    const auto window = session.startAndWaitForWindow();
    ASSERT_TRUE(window) << session.error().toStdString();

    const QImage shot = session.grabUntil(*window, showsSignIn);
    ASSERT_FALSE(shot.isNull()) << session.programOutput().toStdString();
    EXPECT_TRUE(saveScreenshot(shot, QStringLiteral("real_screen_sign_in")));
    EXPECT_TRUE(showsSignIn(shot));
    // Beside the column the page's background; the button's edges in it.
    EXPECT_EQ(shot.pixel(200, 243), kBackground);
    EXPECT_EQ(shot.pixel(1000, 243), kBackground);
    // No account action: the bar's right end is the language button's gap.
    EXPECT_EQ(shot.pixel(shot.width() - 6, 2), kSurface);
}

}  // namespace
}  // namespace veltrakin::screen_testing
