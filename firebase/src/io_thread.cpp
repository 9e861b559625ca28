#include "veltrakin/firebase/io_thread.h"

#include <QMetaObject>
#include <QObject>
#include <QThread>

namespace veltrakin::firebase {

IoThread::IoThread() : thread_(new QThread), context_(new QObject) {
    thread_->setObjectName("firebase-io");
    context_->moveToThread(thread_);
    thread_->start();
}

IoThread::~IoThread() {
    // Children of the context (replies, jobs) go with it on the worker thread.
    QMetaObject::invokeMethod(
        context_, [ctx = context_] { delete ctx; }, Qt::BlockingQueuedConnection);
    thread_->quit();
    thread_->wait();
    delete thread_;
}

IoThread& IoThread::credentialThread() {
    static IoThread* thread = new IoThread;  // deliberately never destroyed
    return *thread;
}

void IoThread::run(std::function<void()> task) {
    QMetaObject::invokeMethod(context_, std::move(task), Qt::QueuedConnection);
}

}  // namespace veltrakin::firebase
