// The program at rest on a real X screen with a window manager and an XEmbed
// tray: signed in on the demo board with its pulsing urgent cards, then
// closed to the tray, and minimised. Out of sight it draws no frame (the
// engine logs every frame it swaps) while another player raises a beacon;
// back on screen, the first frame it draws shows the board with that beacon.
#include <gtest/gtest.h>

#include <QThread>
#include <chrono>
#include <functional>
#include <string>

#include "backend_clients.h"
#include "unique_email.h"
#include "window_marks.h"

namespace veltrakin::screen_testing {
namespace {

using Clock = std::chrono::steady_clock;
namespace bt = veltrakin::testing;

// The medical beacons' red: the urgent cards' stripes.
constexpr QRgb kDanger = 0xFFEF4444;
// The board's count of beacons ("9 beacons · 6 SOS"), under the filters.
const QRect kBeaconCount(100, 245, 200, 24);
// How long the hidden program is watched for frames.
constexpr auto kWatched = std::chrono::seconds(4);

bool showsBoard(const QImage& window) {
    return countNear(window, QRect(0, 280, 420, window.height() - 280), kDanger, 8) >= 200;
}

class Frames {
  public:
    explicit Frames(ScreenSession& session) : session_(session) {}
    int count() { return static_cast<int>(session_.programOutput().count("[frame] swapped")); }
    // Waits until no frame has come for half a second (a frame asked for
    // before the window went may still be drawn); false when frames go on.
    bool settle() {
        const auto until = Clock::now() + std::chrono::seconds(5);
        int last = count();
        auto quietSince = Clock::now();
        while (Clock::now() < until) {
            QThread::msleep(100);
            const int now = count();
            if (now != last) {
                last = now;
                quietSince = Clock::now();
            } else if (Clock::now() - quietSince >= std::chrono::milliseconds(500)) {
                return true;
            }
        }
        return false;
    }
    // Waits for a frame after the `seen` ones.
    bool waitPast(int seen) {
        const auto until = Clock::now() + std::chrono::seconds(30);
        while (count() <= seen && Clock::now() < until) {
            QThread::msleep(20);
        }
        return count() > seen;
    }

  private:
    ScreenSession& session_;
};

// Another player raises a beacon on the board.
void raiseBeacon(bt::BackendProcess& backend, const std::string& stem) {
    bt::Player poster = bt::signUp(backend, bt::uniqueEmail(stem));
    bt::linkDiscord(backend, poster);
    const nlohmann::json data = {{"activity", "cargo"}, {"role", "Convoi / hauling"},
                                 {"language", "en"},    {"beaconType", "activity"},
                                 {"reward", nullptr},   {"headcount", 3},
                                 {"system", "Stanton"}, {"note", ""},
                                 {"ttlHours", 3},       {"requiresApproval", false}};
    bt::call(backend, "createListing", data, poster);
}

struct RestCase {
    const char* name;
    std::function<bool(ScreenSession&)> putAway;
    std::function<bool(ScreenSession&)> bringBack;
};

TEST(RestScreen, OutOfSightNoFrameIsDrawnAndTheFirstFrameBackShowsTheBoardAsItIsNow) {
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("VELTRAKIN_FRAME_LOG"), QStringLiteral("1"));
    ScreenSession session(ScreenOptions{
        .localBackend = true,
        .browserScript = QStringLiteral("curl -s -L -o /dev/null \"$1\" >/dev/null 2>&1 &"),
        .noSessionBus = true,
        .environment = environment,
        .windowManager = true,
        .tray = true});
    const auto window = session.startAndWaitForWindow();
    ASSERT_TRUE(window) << session.error().toStdString();
    ASSERT_TRUE(showsSignIn(session.grabUntil(*window, showsSignIn)))
        << session.programOutput().toStdString();
    ASSERT_TRUE(session.click(window->topLeft() + kGoogleButtonRight.center()));
    ASSERT_TRUE(showsBoard(session.grabUntil(*window, showsBoard)))
        << session.programOutput().toStdString();
    Frames frames(session);

    const RestCase cases[] = {
        {"closed to the tray", [](ScreenSession& s) { return s.requestClose(); },
         [](ScreenSession& s) { return s.clickTrayIcon(); }},
        {"minimised", [](ScreenSession& s) { return s.minimize(); },
         [](ScreenSession& s) { return s.activateMinimized(); }},
    };
    int raised = 0;
    for (const RestCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto shown = session.waitForWindow();
        ASSERT_TRUE(shown);
        const QImage before = session.grab(*shown);
        ASSERT_TRUE(c.putAway(session));
        const auto until = Clock::now() + std::chrono::seconds(30);
        while (session.waitForWindow(std::chrono::seconds(1)) && Clock::now() < until) {
            QThread::msleep(100);
        }
        EXPECT_TRUE(frames.settle()) << "frames go on out of sight";
        const int hidden = frames.count();
        raiseBeacon(*session.backend(), "rest" + std::to_string(++raised));
        QThread::sleep(std::chrono::seconds(kWatched).count());
        EXPECT_EQ(frames.count(), hidden) << "frames drawn while out of sight";

        const int beforeBack = frames.count();
        ASSERT_TRUE(c.bringBack(session));
        ASSERT_TRUE(frames.waitPast(beforeBack)) << "no frame once back";
        const auto back = session.waitForWindow();
        ASSERT_TRUE(back);
        // Taken right after the first frame back: the new beacon is counted.
        const QImage first = session.grab(*back);
        EXPECT_TRUE(showsBoard(first))
            << back->x() << "," << back->y() << " " << back->width() << "x" << back->height();
        EXPECT_NE(first.copy(kBeaconCount), before.copy(kBeaconCount))
            << "the board's count did not change";
        EXPECT_TRUE(saveScreenshot(first, QStringLiteral("rest_back_") + QString::number(raised)));
    }
}

}  // namespace
}  // namespace veltrakin::screen_testing
