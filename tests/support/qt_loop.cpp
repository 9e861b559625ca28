#include "qt_loop.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace veltrakin::testing {

void ensureQtApp() {
    if (QCoreApplication::instance() == nullptr) {
        static int argc = 1;
        static char name[] = "veltrakin-tests";
        static char* argv[] = {name, nullptr};
        // Never destroyed: worker threads of some clients outlive the tests.
        new QCoreApplication(argc, argv);
    }
}

namespace {

bool turn(engine::ManualScheduler& loop, const std::function<bool()>& done,
          std::chrono::steady_clock::time_point deadline) {
    ensureQtApp();
    // Wakes Qt's dispatcher often, so loop tasks queued by Qt callbacks run
    // without waiting for the next socket event.
    QTimer wake;
    wake.start(2);
    for (;;) {
        loop.runUntilIdle();
        if (done()) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

}  // namespace

bool pumpUntil(engine::ManualScheduler& loop, const std::function<bool()>& done,
               std::chrono::milliseconds limit) {
    return turn(loop, done, std::chrono::steady_clock::now() + limit);
}

bool waitInQtLoop(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > limit.count()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

}  // namespace veltrakin::testing
