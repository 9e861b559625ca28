// The production loop: Qt's event loop of the thread that built it.
#pragma once

#include <QObject>
#include <QPointer>
#include <map>

#include "veltrakin/engine/async/scheduler.h"

class QTimer;

namespace veltrakin::engine {

class QtScheduler : public Scheduler {
  public:
    QtScheduler();
    ~QtScheduler() override;

    void post(Task task) override;
    void postFromAnyThread(Task task) override;
    TimerId startTimer(Duration delay, Task task) override;
    void cancelTimer(TimerId id) override;
    Clock::time_point now() const override { return Clock::now(); }

  private:
    QObject* context_;
    std::map<TimerId, QPointer<QTimer>> timers_;
    TimerId nextTimer_ = 1;
};

}  // namespace veltrakin::engine
