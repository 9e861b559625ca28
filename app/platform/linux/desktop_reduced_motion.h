// Reduced motion on a Linux desktop: the desktop's animation setting as the
// settings portal (org.freedesktop.portal.Settings) gives it, followed while
// the program runs. GNOME's "enable-animations" off, or KDE's animation
// speed factor 0, mean reduced motion. Where no portal answers, motion is on.
#pragma once

#include <QDBusConnection>
#include <QDBusVariant>
#include <QObject>
#include <QString>
#include <QVariant>
#include <optional>

#include "app/matchmaking/ui/board/reduced_motion.h"

namespace veltrakin::platform {

// What one portal setting says about motion; none for a setting that does
// not speak of it or a value of the wrong kind.
std::optional<bool> reducedMotionFromSetting(const QString& settingNamespace, const QString& key,
                                             const QVariant& value);

class DesktopReducedMotion : public QObject, public veltrakin::matchmaking::ReducedMotion {
    Q_OBJECT

  public:
    // Reads the settings without blocking; until they arrive motion is on.
    explicit DesktopReducedMotion(QDBusConnection bus = QDBusConnection::sessionBus(),
                                  QObject* parent = nullptr);

    bool reduced() const override;

  private slots:
    void onSettingChanged(const QString& settingNamespace, const QString& key,
                          const QDBusVariant& value);

  private:
    void read(const QString& settingNamespace, const QString& key);
    void take(const QString& settingNamespace, const QString& key, const QVariant& value);

    QDBusConnection bus_;
    std::optional<bool> gnome_;
    std::optional<bool> kde_;
};

}  // namespace veltrakin::platform
