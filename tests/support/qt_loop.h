// Tests that do real socket I/O through Qt on virtual time: a Qt application
// object for the sockets, and a pump that alternates Qt's events with the
// virtual loop's tasks until a condition holds (bounded in real time).
#pragma once

#include <chrono>
#include <functional>

#include "qt_printers.h"
#include "veltrakin/engine/async/manual_scheduler.h"

namespace veltrakin::testing {

// Creates the process's QCoreApplication on first use.
void ensureQtApp();

// Turns Qt's events and the loop's tasks until done() holds; false when the
// real-time limit passed first. Never advances virtual time.
bool pumpUntil(engine::ManualScheduler& loop, const std::function<bool()>& done,
               std::chrono::milliseconds limit = std::chrono::seconds(10));

// For tests on real time with an engine, whose scheduler runs on Qt's own
// loop: turns Qt's events until done() holds; false when the real-time limit
// passed first.
bool waitInQtLoop(const std::function<bool()>& done, std::chrono::milliseconds limit);

}  // namespace veltrakin::testing
