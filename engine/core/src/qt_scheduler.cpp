#include "veltrakin/engine/async/qt_scheduler.h"

#include <QMetaObject>
#include <QTimer>

#include "veltrakin/engine/async/error_route.h"

namespace veltrakin::engine {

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
    QObject::connect(timer, &QTimer::timeout, context_, [this, id, task = std::move(task)] {
        auto it = timers_.find(id);
        if (it == timers_.end()) {
            return;
        }
        QTimer* fired = it->second.data();
        timers_.erase(it);
        runGuarded(kZoneTag, task);
        if (fired) {
            fired->deleteLater();
        }
    });
    timers_.emplace(id, timer);
    timer->start(static_cast<int>(std::max<Duration::rep>(0, delay.count())));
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
