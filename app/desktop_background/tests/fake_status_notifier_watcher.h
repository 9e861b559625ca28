// The part of a desktop's tray that Qt talks to on Linux: a
// StatusNotifierWatcher on the session bus that says a tray host is there
// and records the items that register with it. Like a desktop's watcher it
// forgets an item once the item's name leaves the bus, so what it lists is
// what is there now. It answers on a thread of its own, as a desktop's would
// from its own process: Qt asks it with a blocking call from the main thread.
#pragma once

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QStringList>
#include <QThread>

namespace veltrakin::desktop_background::testing {

class FakeStatusNotifierWatcher : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ registeredItems)

  public:
    // Starts a watcher on a thread of its own; it stays for the process.
    static FakeStatusNotifierWatcher* startOnThread() {
        auto* thread = new QThread;
        thread->start();
        auto* watcher = new FakeStatusNotifierWatcher;
        watcher->moveToThread(thread);
        bool started = false;
        QMetaObject::invokeMethod(
            watcher, [watcher, &started] { started = watcher->start(); },
            Qt::BlockingQueuedConnection);
        return started ? watcher : nullptr;
    }

    bool start() {
        bus_ = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "fake-watcher");
        leaving_ = new QDBusServiceWatcher(this);
        leaving_->setConnection(bus_);
        leaving_->setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
        QObject::connect(leaving_, &QDBusServiceWatcher::serviceUnregistered, this,
                         &FakeStatusNotifierWatcher::forget);
        return bus_.registerObject("/StatusNotifierWatcher", this,
                                   QDBusConnection::ExportAllSlots |
                                       QDBusConnection::ExportAllProperties |
                                       QDBusConnection::ExportAllSignals) &&
               bus_.registerService("org.kde.StatusNotifierWatcher");
    }

    bool isHostRegistered() const { return true; }
    int protocolVersion() const { return 0; }
    QStringList registeredItems() const {
        QMutexLocker lock(&mutex_);
        return items_;
    }

  public Q_SLOTS:
    void RegisterStatusNotifierItem(const QString& service) {
        {
            QMutexLocker lock(&mutex_);
            if (items_.contains(service)) {
                return;
            }
            items_.append(service);
        }
        leaving_->addWatchedService(service);
        emit StatusNotifierItemRegistered(service);
        // The name may have left before the watch began.
        if (!bus_.interface()->isServiceRegistered(service).value()) {
            forget(service);
        }
    }
    void RegisterStatusNotifierHost(const QString& service) { (void)service; }

  Q_SIGNALS:
    void StatusNotifierItemRegistered(const QString& service);
    void StatusNotifierItemUnregistered(const QString& service);
    void StatusNotifierHostRegistered();

  private:
    void forget(const QString& service) {
        leaving_->removeWatchedService(service);
        {
            QMutexLocker lock(&mutex_);
            if (items_.removeAll(service) == 0) {
                return;
            }
        }
        emit StatusNotifierItemUnregistered(service);
    }

    QDBusConnection bus_{QString()};
    QDBusServiceWatcher* leaving_ = nullptr;
    mutable QMutex mutex_;
    QStringList items_;
};

}  // namespace veltrakin::desktop_background::testing
