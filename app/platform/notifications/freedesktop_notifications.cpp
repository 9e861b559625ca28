/*
 * Shows desktop notifications through the org.freedesktop.Notifications service over D-Bus.
 * initialize stores the app name and click callback, subscribes to the service's ActionInvoked and
 * NotificationClosed signals, and probes the server. show sends Notify and records which server id
 * belongs to the caller's id. The signal slots then use that map to report body clicks and to
 * forget closed notifications, and each reply is handled on the loop that made the call.
 */
#include "app/platform/notifications/freedesktop_notifications.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

#include "veltrakin/engine/async/error_route.h"

namespace veltrakin::platform {

namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kInterface = "org.freedesktop.Notifications";
// A click on the notification's body; no button of its own is shown.
constexpr const char* kDefaultAction = "default";
constexpr int kServerDefaultExpiry = -1;

QDBusMessage methodCall(const char* method) {
    return QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
}

// Calls `onReply` with the finished call on the loop that made it.
template <typename OnReply>
void whenAnswered(QDBusConnection& bus, const QDBusMessage& message, QObject* context,
                  OnReply onReply) {
    // The watcher is parented to context, so it dies with it. deleteLater frees it once its
    // finished handler has run, since it cannot be deleted inside its own signal.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(message), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                     [onReply](QDBusPendingCallWatcher* finished) {
                         finished->deleteLater();
                         onReply(*finished);
                     });
}

}  // namespace

FreedesktopNotifications::FreedesktopNotifications(QDBusConnection bus) : bus_(std::move(bus)) {}

engine::Future<bool> FreedesktopNotifications::initialize(NotificationIdentity identity,
                                                          ActivationCallback onActivated) {
    appName_ = QString::fromStdString(identity.appName);
    onActivated_ = std::move(onActivated);
    // Without a session bus the answer is false at once, and nothing is subscribed.
    if (!bus_.isConnected()) {
        return engine::makeReadyFuture(false);
    }
    // subscribed_ becomes true only when both signals connect; a later initialize connects again
    // only while it is false.
    if (!subscribed_) {
        subscribed_ = bus_.connect(kService, kPath, kInterface, "ActionInvoked", this,
                                   SLOT(onActionInvoked(uint, QString))) &&
                      bus_.connect(kService, kPath, kInterface, "NotificationClosed", this,
                                   SLOT(onNotificationClosed(uint, uint)));
    }
    engine::Promise<bool> answer;
    // A server that answers GetServerInformation counts as available, and any error resolves the
    // future to false.
    whenAnswered(bus_, methodCall("GetServerInformation"), this,
                 [answer](const QDBusPendingCallWatcher& call) {
                     QDBusPendingReply<QString, QString, QString, QString> reply = call;
                     answer.setValue(!reply.isError());
                 });
    return answer.future();
}

engine::Future<void> FreedesktopNotifications::show(int id, std::string title,
                                                    std::optional<std::string> body) {
    QDBusMessage message = methodCall("Notify");
    // Notify's arguments, in order: the app name, 0 to replace no earlier notification, no icon,
    // the summary, the body, the actions as key and label pairs with an empty label, no hints, and
    // the expiry.
    message << appName_ << uint{0} << QString() << QString::fromStdString(title)
            << QString::fromStdString(body.value_or(std::string()))
            << QStringList{kDefaultAction, QString()} << QVariantMap() << kServerDefaultExpiry;
    engine::Promise<void> shown;
    whenAnswered(bus_, message, this, [this, id, shown](const QDBusPendingCallWatcher& call) {
        QDBusPendingReply<uint> reply = call;
        if (reply.isError()) {
            shown.setException(
                NotificationError("notification refused: " + reply.error().name().toStdString()));
            return;
        }
        // The server's signals carry the server's id, so it is mapped back to the caller's id for
        // clicks.
        idOfServerId_[reply.value()] = id;
        shown.setValue();
    });
    return shown.future();
}

void FreedesktopNotifications::onActionInvoked(uint serverId, const QString& actionKey) {
    auto it = idOfServerId_.find(serverId);
    // A click reaches the callback only when it is on the body of a notification shown by this
    // object and a callback is set.
    if (it == idOfServerId_.end() || actionKey != QLatin1String(kDefaultAction) || !onActivated_) {
        return;
    }
    const int id = it->second;
    engine::runGuarded(engine::kQtTag, [this, id] { onActivated_(id); });
}

void FreedesktopNotifications::onNotificationClosed(uint serverId, uint reason) {
    (void)reason;
    // Whatever the close reason, the id is dropped, so the map holds only notifications still open
    // and a later click on that server id is ignored.
    idOfServerId_.erase(serverId);
}

}  // namespace veltrakin::platform
