/*
 * Tracks the desktop's reduced-motion setting through the settings portal. The constructor
 * subscribes to SettingChanged and starts two asynchronous Read calls, and both paths feed take.
 * take maps the setting through reducedMotionFromSetting, stores it as the GNOME or KDE answer,
 * and notifies listeners only when the combined answer flips. With no bus, or before any answer
 * arrives, both answers stay unknown and motion is not reduced.
 */
#include "app/platform/linux/desktop_reduced_motion.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace veltrakin::platform {
namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kSettingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kGnomeNamespace = QStringLiteral("org.gnome.desktop.interface");
const QString kGnomeKey = QStringLiteral("enable-animations");
const QString kKdeNamespace = QStringLiteral("org.kde.kdeglobals.KDE");
const QString kKdeKey = QStringLiteral("AnimationDurationFactor");

// The portal's older Read wraps the value in one variant more.
QVariant unwrap(QVariant value) {
    // The depth cap stops after four layers, and a value that is not a QDBusVariant is returned
    // unchanged.
    for (int depth = 0; depth < 4 && value.canConvert<QDBusVariant>() &&
                        value.metaType() == QMetaType::fromType<QDBusVariant>();
         ++depth) {
        value = value.value<QDBusVariant>().variant();
    }
    return value;
}

}  // namespace

std::optional<bool> reducedMotionFromSetting(const QString& settingNamespace, const QString& key,
                                             const QVariant& wrapped) {
    const auto value = unwrap(wrapped);
    if (settingNamespace == kGnomeNamespace && key == kGnomeKey) {
        if (value.metaType() != QMetaType::fromType<bool>()) {
            return std::nullopt;
        }
        // Animations switched off mean reduced motion, so enable-animations=false gives true.
        return !value.toBool();
    }
    if (settingNamespace == kKdeNamespace && key == kKdeKey) {
        const auto type = value.metaType().id();
        // Any numeric type is accepted. A factor of exactly 0 means reduced; 0.5 or 1 does not.
        if (type != QMetaType::Double && type != QMetaType::Float && type != QMetaType::Int &&
            type != QMetaType::UInt && type != QMetaType::LongLong &&
            type != QMetaType::ULongLong) {
            return std::nullopt;
        }
        return value.toDouble() == 0.0;
    }
    return std::nullopt;
}

DesktopReducedMotion::DesktopReducedMotion(QDBusConnection bus, QObject* parent)
    : QObject(parent), bus_(std::move(bus)) {
    if (!bus_.isConnected()) {
        return;
    }
    // This subscription keeps both answers current after the first reads.
    bus_.connect(kPortalService, kPortalPath, kSettingsInterface, QStringLiteral("SettingChanged"),
                 this, SLOT(onSettingChanged(QString, QString, QDBusVariant)));
    read(kGnomeNamespace, kGnomeKey);
    read(kKdeNamespace, kKdeKey);
}

bool DesktopReducedMotion::reduced() const {
    // An unknown answer counts as motion on, so one desktop saying reduced is enough.
    return gnome_.value_or(false) || kde_.value_or(false);
}

void DesktopReducedMotion::read(const QString& settingNamespace, const QString& key) {
    auto call = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kSettingsInterface,
                                               QStringLiteral("Read"));
    call << settingNamespace << key;
    // The watcher is owned by this object and freed after its reply, so a pending read ends with
    // the object.
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, settingNamespace, key](QDBusPendingCallWatcher* finished) {
                QDBusPendingReply<QVariant> reply = *finished;
                finished->deleteLater();
                // A failed read leaves that answer unknown.
                if (!reply.isError()) {
                    take(settingNamespace, key, reply.value());
                }
            });
}

void DesktopReducedMotion::onSettingChanged(const QString& settingNamespace, const QString& key,
                                            const QDBusVariant& value) {
    take(settingNamespace, key, value.variant());
}

void DesktopReducedMotion::take(const QString& settingNamespace, const QString& key,
                                const QVariant& value) {
    const auto answer = reducedMotionFromSetting(settingNamespace, key, value);
    if (!answer) {
        return;
    }
    const bool before = reduced();
    (settingNamespace == kGnomeNamespace ? gnome_ : kde_) = answer;
    if (reduced() != before) {
        notifyListeners();
    }
}

}  // namespace veltrakin::platform
