// The program as a person starts it, on a real X screen: the window shows the
// app bar and the two-colour wordmark, grabbed from the X server.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "window_marks.h"

namespace veltrakin::screen_testing {
namespace {

constexpr int kAppBarHeight = 56;
// Where the wordmark sits: 16 px in, on the app bar, well short of the buttons.
const QRect kWordmarkArea(16, 0, 300, kAppBarHeight);
// The least number of fully coloured pixels that makes a word of the mark.
constexpr int kLettersPixels = 20;

bool showsShell(const QImage& window) {
    return window.pixel(window.width() / 2, 2) == kSurface &&
           countNear(window, kWordmarkArea, kTextPrimary) >= kLettersPixels &&
           countNear(window, kWordmarkArea, kAccent) >= kLettersPixels;
}

TEST(ShellScreen, TheWindowShowsTheAppBarAndTheTwoColourWordmark) {
    ScreenSession session(ScreenOptions{.localBackend = true});
    const auto window = session.startAndWaitForWindow();
    ASSERT_TRUE(window) << session.error().toStdString();
    EXPECT_EQ(window->size(), QSize(1280, 800));

    const QImage shot = session.grabUntil(*window, showsShell);
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(saveScreenshot(shot, QStringLiteral("real_screen_shell")));

    // The app bar across the top in the palette's surface, the page below it.
    EXPECT_EQ(shot.pixel(shot.width() / 2, 2), kSurface);
    EXPECT_EQ(shot.pixel(shot.width() / 2, kAppBarHeight - 2), kSurface);
    EXPECT_EQ(shot.pixel(shot.width() / 2, shot.height() / 2), kBackground);
    EXPECT_EQ(shot.pixel(4, shot.height() - 4), kBackground);

    // "VELT" in the text colour, then "RAKIN" in the accent.
    const int primary = countNear(shot, kWordmarkArea, kTextPrimary);
    const int accent = countNear(shot, kWordmarkArea, kAccent);
    EXPECT_GE(primary, kLettersPixels);
    EXPECT_GE(accent, kLettersPixels);
    int lastPrimary = -1;
    int firstAccent = shot.width();
    for (int y = kWordmarkArea.top(); y <= kWordmarkArea.bottom(); ++y) {
        for (int x = kWordmarkArea.left(); x <= kWordmarkArea.right(); ++x) {
            if (countNear(shot, QRect(x, y, 1, 1), kTextPrimary) == 1) {
                lastPrimary = std::max(lastPrimary, x);
            }
            if (countNear(shot, QRect(x, y, 1, 1), kAccent) == 1) {
                firstAccent = std::min(firstAccent, x);
            }
        }
    }
    EXPECT_LT(lastPrimary, firstAccent) << "the text colour's letters come first";
}

// The palette button's centre: the bar's first action, 14 + 48 + 24 px from
// the right edge (the language button and the gap after it come first).
QPoint paletteButton(const QRect& window) {
    return window.topLeft() + QPoint(window.width() - 14 - 48 - 24, kAppBarHeight / 2);
}

// Low on the page, where the picker sheet opens.
bool sheetShown(const QImage& window) {
    return window.pixel(window.width() / 2, window.height() - 100) == kSurface;
}

TEST(ShellScreen, ClicksAndKeysReachTheView) {
    ScreenSession session;
    const auto window = session.startAndWaitForWindow();
    ASSERT_TRUE(window) << session.error().toStdString();
    session.grabUntil(*window, showsShell);

    ASSERT_TRUE(session.click(paletteButton(*window)));
    const QImage open = session.grabUntil(*window, sheetShown);
    EXPECT_TRUE(sheetShown(open)) << "a click opens the palette picker";

    // Escape closes it: the keyboard reaches the view inside the window.
    ASSERT_TRUE(session.key(QStringLiteral("Escape")));
    const QImage closed =
        session.grabUntil(*window, [](const QImage& shot) { return !sheetShown(shot); });
    EXPECT_FALSE(sheetShown(closed));
}

// A market cache nested 200,000 levels deep in the per-user data folder, as
// a damaged file may leave it: the program starts and shows its shell as
// without a cache. The cache is read during the start, before the shell's
// first frame.
TEST(ShellScreen, ACacheNestedTooDeepToReadDoesNotStopTheStart) {
    ScreenSession session;
    const QString folder = session.homePath() + QStringLiteral("/data/Dorkaleth/Veltrakin");
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile cache(folder + QStringLiteral("/market_snapshot.json"));
    ASSERT_TRUE(cache.open(QIODevice::WriteOnly));
    const QByteArray levels = QByteArray(200'000, '[') + QByteArray(200'000, ']');
    cache.write(R"({"prices":[{"commodity_name":)" + levels + "}]}");
    cache.close();

    const auto window = session.startAndWaitForWindow();
    ASSERT_TRUE(window) << session.error().toStdString();
    EXPECT_TRUE(showsShell(session.grabUntil(*window, showsShell)))
        << session.programOutput().toStdString();
}

}  // namespace
}  // namespace veltrakin::screen_testing
