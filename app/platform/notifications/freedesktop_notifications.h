// Desktop notifications on Linux: the org.freedesktop.Notifications service
// on the session bus. Each notification carries the "default" action, so a
// click on it comes back as ActionInvoked; the server's ids are kept beside
// the caller's.
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <map>

#include "app/platform/notifications/notification_service.h"

namespace veltrakin::platform {

class FreedesktopNotifications : public QObject, public NotificationService {
    Q_OBJECT

  public:
    explicit FreedesktopNotifications(QDBusConnection bus = QDBusConnection::sessionBus());

    // False without a bus or without a notification server on it.
    engine::Future<bool> initialize(NotificationIdentity identity,
                                    ActivationCallback onActivated) override;
    // Fails with NotificationError when the server answers with an error.
    engine::Future<void> show(int id, std::string title, std::optional<std::string> body) override;

  private Q_SLOTS:
    void onActionInvoked(uint serverId, const QString& actionKey);
    void onNotificationClosed(uint serverId, uint reason);

  private:
    QDBusConnection bus_;
    QString appName_;
    ActivationCallback onActivated_;
    bool subscribed_ = false;
    std::map<uint, int> idOfServerId_;
};

}  // namespace veltrakin::platform
