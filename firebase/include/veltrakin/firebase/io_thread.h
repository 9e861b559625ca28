// A worker thread with a Qt event loop of its own, for Qt Network and the
// credential store. Work runs there; results go back to the application's
// loop through Scheduler::postFromAnyThread, never straight to the caller.
#pragma once

#include <functional>
#include <memory>

class QThread;
class QObject;

namespace veltrakin::firebase {

class IoThread {
  public:
    IoThread();
    ~IoThread();  // stops the loop and waits for the thread
    IoThread(const IoThread&) = delete;
    IoThread& operator=(const IoThread&) = delete;

    // The process's thread for the credential store. It is never ended: the
    // Secret Service library keeps process-wide state bound to the thread
    // that first used it.
    static IoThread& credentialThread();

    // Queues the task on the worker's loop.
    void run(std::function<void()> task);
    // An object that lives on the worker thread (parent for its QObjects).
    QObject* context() const { return context_; }

  private:
    QThread* thread_;
    QObject* context_;
};

}  // namespace veltrakin::firebase
