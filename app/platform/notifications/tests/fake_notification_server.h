// A notification server of the test's own on the session bus: it records
// every Notify, answers with ids of its own (101, 102, ...) and emits
// ActionInvoked when the test asks.
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <vector>

namespace veltrakin::platform::testing {

// The arguments of one Notify call, in the order the Notifications interface passes them, so a
// test can check each field the client sent.
struct NotifyCall {
    QString appName;
    uint replacesId = 0;
    QString appIcon;
    QString summary;
    QString body;
    QStringList actions;
    QVariantMap hints;
    int expireTimeout = 0;
};

// The class info names the exported interface, so the slots and signals below are seen on the bus
// as org.freedesktop.Notifications rather than under a name taken from the class.
class FakeNotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

  public:
    // Connects on a connection of its own and takes the service's name.
    bool start() {
        // A named connection of its own, apart from the one the client uses, so the client's calls
        // go through the bus as they would to a real server; started_ is set before registering,
        // so stop() also undoes a start that only partly succeeded.
        bus_ = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "fake-notifications");
        started_ = true;
        return bus_.registerObject(
                   "/org/freedesktop/Notifications", this,
                   QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals) &&
               bus_.registerService("org.freedesktop.Notifications");
    }
    // Does nothing unless start ran, so the fixture's destructor can call it after a test has
    // already stopped the server, or never started it.
    void stop() {
        if (!started_) {
            return;
        }
        started_ = false;
        bus_.unregisterService("org.freedesktop.Notifications");
        bus_.unregisterObject("/org/freedesktop/Notifications");
        QDBusConnection::disconnectFromBus("fake-notifications");
    }

    std::vector<NotifyCall> calls;
    uint nextId = 101;

  public Q_SLOTS:
    // The return value and the three out-parameters make up the four strings of the reply.
    QString GetServerInformation(QString& vendor, QString& version, QString& specVersion) {
        vendor = "Veltrakin tests";
        version = "1";
        specVersion = "1.2";
        return "fake";
    }
    QStringList GetCapabilities() { return {"actions", "body"}; }
    // Records the call and answers with nextId, then moves it on: the first Notify gets 101, the
    // second 102.
    uint Notify(const QString& appName, uint replacesId, const QString& appIcon,
                const QString& summary, const QString& body, const QStringList& actions,
                const QVariantMap& hints, int expireTimeout) {
        calls.push_back(
            {appName, replacesId, appIcon, summary, body, actions, hints, expireTimeout});
        return nextId++;
    }
    // Reason 3 is the specification's code for a notification closed by a call to
    // CloseNotification.
    void CloseNotification(uint id) { emit NotificationClosed(id, 3); }

  Q_SIGNALS:
    void ActionInvoked(uint id, const QString& actionKey);
    void NotificationClosed(uint id, uint reason);

  private:
    // Not connected until start() assigns a real connection.
    QDBusConnection bus_{QString()};
    bool started_ = false;
};

}  // namespace veltrakin::platform::testing
