// The first frame a person sees, on a real X screen: from the X server's
// MapNotify of the main window on, the window's pixels are read back as
// often as the server gives them until something is drawn. No grab may show
// the page's background colour alone, and the first drawn one holds the
// first screen (the app bar over the splash or the sign-in screen).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>
#include <chrono>

#include "window_marks.h"
#include "window_watch.h"

namespace veltrakin::screen_testing {
namespace {

using Clock = std::chrono::steady_clock;

// More colours than this in a grab: something is drawn (a blank window is
// one colour, an X screen's empty root one or two).
constexpr int kHandfulOfColours = 8;
const QRect kAppBar(0, 0, 1280, 56);
// The splash's wordmark and ring, centred in the body under the app bar.
const QRect kSplashMarks(440, 300, 400, 200);
constexpr int kMarkPixels = 20;

QImage toImage(const ScreenPixels& pixels) {
    QImage image(reinterpret_cast<const uchar*>(pixels.rgb.data()), pixels.width, pixels.height,
                 pixels.width * 4, QImage::Format_RGB32);
    return image.copy();
}

bool backgroundAlone(const QImage& frame) {
    return countNear(frame, frame.rect(), kBackground, 0) == frame.width() * frame.height();
}

bool showsSplash(const QImage& frame) {
    return countNear(frame, kSplashMarks, kAccent) >= kMarkPixels &&
           countNear(frame, kSplashMarks, kTextPrimary) >= kMarkPixels;
}

bool showsFirstScreen(const QImage& frame) {
    return countNear(frame, kAppBar, kSurface, 0) >= kAppBar.width() * kAppBar.height() / 2 &&
           (showsSplash(frame) || showsSignIn(frame));
}

// The program behind a script that writes the display it was given and
// waits for the word to go, so that the watch is on the screen before the
// program can map anything.
class HeldProgram {
  public:
    HeldProgram() {
        QFile file(script());
        if (!file.open(QIODevice::WriteOnly)) {
            return;
        }
        file.write(QStringLiteral("#!/bin/sh\n"
                                  "echo \"$DISPLAY\" > '%1.part' && mv '%1.part' '%1'\n"
                                  "n=0\n"
                                  "while [ ! -e '%2' ]; do\n"
                                  "  n=$((n + 1)); [ $n -gt 3000 ] && exit 1\n"
                                  "  sleep 0.02\n"
                                  "done\n"
                                  "exec '%3' \"$@\"\n")
                       .arg(dir_.filePath(QStringLiteral("display")),
                            dir_.filePath(QStringLiteral("go")), QStringLiteral(VELTRAKIN_PROGRAM))
                       .toUtf8());
        file.close();
        file.setPermissions(file.permissions() | QFile::ExeOwner);
    }

    QString script() const { return dir_.filePath(QStringLiteral("Veltrakin")); }

    // The display the script was started on, once it has written it.
    std::optional<std::string> display(const std::function<bool()>& running) const {
        QFile file(dir_.filePath(QStringLiteral("display")));
        const auto until = Clock::now() + std::chrono::seconds(60);
        while (!file.exists() && running() && Clock::now() < until) {
            QThread::msleep(20);
        }
        if (!file.open(QIODevice::ReadOnly)) {
            return std::nullopt;
        }
        return file.readAll().trimmed().toStdString();
    }

    bool go() const {
        QFile file(dir_.filePath(QStringLiteral("go")));
        return file.open(QIODevice::WriteOnly);
    }

  private:
    QTemporaryDir dir_;
};

// Starts the program with `arguments` and reads the window from its map on.
void expectTheFirstFrameHoldsTheFirstScreen(const QStringList& arguments, const QString& shot) {
    HeldProgram held;
    ScreenOptions options;
    options.program = held.script();
    options.arguments = arguments;
    ScreenSession session(options);
    ASSERT_TRUE(session.start()) << session.error().toStdString();
    const auto running = [&session] { return session.running(); };
    const auto display = held.display(running);
    ASSERT_TRUE(display) << session.programOutput().toStdString();

    WindowWatch watch(*display);
    ASSERT_TRUE(watch.ok()) << *display;
    ASSERT_TRUE(held.go());
    const auto mapped =
        watch.waitForMap("Veltrakin", Clock::now() + std::chrono::seconds(120), running);
    ASSERT_TRUE(mapped) << session.programOutput().toStdString();
    const auto area = watch.areaOf(mapped->window);
    ASSERT_TRUE(area);

    int grabs = 0;
    int backgroundOnly = 0;
    std::optional<QImage> firstDrawn;
    const auto until = Clock::now() + std::chrono::seconds(60);
    while (!firstDrawn && Clock::now() < until && session.running()) {
        const auto pixels = watch.grab(*area);
        ASSERT_TRUE(pixels) << "the window's pixels could not be read";
        ++grabs;
        const QImage frame = toImage(*pixels);
        if (backgroundAlone(frame)) {
            ++backgroundOnly;
        } else if (distinctColours(*pixels, kHandfulOfColours + 1) > kHandfulOfColours) {
            firstDrawn = frame;
        }
    }
    ASSERT_TRUE(firstDrawn) << "nothing drawn in the window after " << grabs << " grabs\n"
                            << session.programOutput().toStdString();
    EXPECT_TRUE(saveScreenshot(*firstDrawn, shot));
    EXPECT_EQ(backgroundOnly, 0) << "of " << grabs
                                 << " grabs from the map on, these showed the background alone";
    EXPECT_EQ(firstDrawn->size(), QSize(1280, 800));
    EXPECT_TRUE(showsFirstScreen(*firstDrawn))
        << "the first drawn frame is not the app bar over the splash or the sign-in screen";
}

TEST(FirstFrame, FromItsMapOnTheWindowNeverShowsTheBackgroundColourAlone) {
    expectTheFirstFrameHoldsTheFirstScreen({}, QStringLiteral("real_screen_first_frame"));
}

// "--minimized" on a desktop without a notification area: background mode
// shows the window it could not keep in a tray, with its first screen.
TEST(FirstFrame, StartedMinimizedWithoutATrayTheWindowShowsItsFirstScreenFromItsMapOn) {
    expectTheFirstFrameHoldsTheFirstScreen({QStringLiteral("--minimized")},
                                           QStringLiteral("real_screen_first_frame_minimized"));
}

}  // namespace
}  // namespace veltrakin::screen_testing
