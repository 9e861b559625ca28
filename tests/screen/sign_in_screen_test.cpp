// The program against the local back end on a real X screen: nobody is
// signed in, so the shell's body shows the sign-in screen, its white Google
// button centred in the 420 px column, and no account action in the app bar.
#include <gtest/gtest.h>

#include "screen_session.h"

namespace veltrakin::screen_testing {
namespace {

// The default palette's colours (the session starts without preferences).
constexpr QRgb kBackground = 0xFF0A0704;
constexpr QRgb kSurface = 0xFF16100A;
constexpr QRgb kWhite = 0xFFFFFFFF;

// The Google button: full width of the column (430..850 at 1280 px), from
// 219 to 267 px down; its label starts on the left, so its right part is
// plain white.
const QRect kGoogleButtonRight(700, 225, 140, 36);

bool showsSignIn(const QImage& window) {
    return countNear(window, kGoogleButtonRight, kWhite) ==
           kGoogleButtonRight.width() * kGoogleButtonRight.height();
}

TEST(SignInScreen, TheProgramShowsTheSignInScreenWhileNobodyIsSignedIn) {
    ScreenSession session(ScreenOptions{.localBackend = true});
    ASSERT_TRUE(session.start()) << session.error().toStdString();
    const auto window = session.waitForWindow();
    ASSERT_TRUE(window) << session.error().toStdString() << "\n"
                        << session.programOutput().toStdString();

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
