#include "veltrakin/engine/async/qt_scheduler.h"

#include <QMetaObject>
#include <QTimer>
#include <algorithm>
#include <limits>
#include <memory>

#include "veltrakin/engine/async/error_route.h"

namespace veltrakin::engine {

namespace {

// The longest period a QTimer takes (its interval is an int of
// milliseconds, about 24.8 days): a longer delay runs as several.
constexpr Scheduler::Duration kLongestPeriod{std::numeric_limits<int>::max()};

// Starts the timer for the next period of what is left of the delay.
void startNextPeriod(QTimer* timer, Scheduler::Duration& left) {
    const Scheduler::Duration period = std::min(left, kLongestPeriod);
    left -= period;
    timer->start(static_cast<int>(period.count()));
}

}  // namespace

QtScheduler::QtScheduler() : context_(new QObject()) {}

QtScheduler::~QtScheduler() {
    for (auto& [id, timer] : timers_) {
        delete timer.data();
    }
    delete context_;
}

void QtScheduler::post(Task task) {
    QMetaObject::invokeMethod(
        context_, [task = std::move(task)] { runGuarded(kZoneTag, task); }, Qt::QueuedConnection);
}

void QtScheduler::postFromAnyThread(Task task) {
    // Queued invocations are thread-safe; the task runs on the context's thread.
    post(std::move(task));
}

Scheduler::TimerId QtScheduler::startTimer(Duration delay, Task task) {
    TimerId id = nextTimer_++;
    auto* timer = new QTimer(context_);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    auto left = std::make_shared<Duration>(std::max(delay, Duration::zero()));
    QObject::connect(timer, &QTimer::timeout, context_, [this, id, left, task = std::move(task)] {
        auto it = timers_.find(id);
        if (it == timers_.end()) {
            return;
        }
        QTimer* fired = it->second.data();
        if (fired && left->count() > 0) {
            startNextPeriod(fired, *left);
            return;
        }
        timers_.erase(it);
        runGuarded(kZoneTag, task);
        if (fired) {
            fired->deleteLater();
        }
    });
    timers_.emplace(id, timer);
    startNextPeriod(timer, *left);
    return id;
}

void QtScheduler::cancelTimer(TimerId id) {
    auto it = timers_.find(id);
    if (it == timers_.end()) {
        return;
    }
    QTimer* timer = it->second.data();
    timers_.erase(it);
    if (timer) {
        timer->stop();
        timer->deleteLater();
    }
}

}  // namespace veltrakin::engine
