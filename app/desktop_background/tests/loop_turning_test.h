// A fixture for the tests on a real desktop: Qt's loop and the application's
// turn together until a condition holds (D-Bus answers and window events
// arrive as Qt events, the futures' continuations as loop tasks).
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <functional>

#include "veltrakin/engine/async/manual_scheduler.h"

namespace veltrakin::desktop_background::testing {

class LoopTurningTest : public ::testing::Test {
  protected:
    // Turns both loops until the condition holds, for at most ten seconds.
    bool turnUntil(const std::function<bool()>& done) {
        QDeadlineTimer limit(10000);
        while (!done() && !limit.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            loop.runUntilIdle();
        }
        return done();
    }
    template <typename T>
    engine::Result<T> await(engine::Future<T> future) {
        future.ignore();  // the test reads the outcome itself
        EXPECT_TRUE(turnUntil([&] { return future.isReady(); }));
        return *future.result();
    }

    engine::ManualScheduler loop;
    engine::ScopedScheduler scope{loop};
};

}  // namespace veltrakin::desktop_background::testing
