// Reduced motion read from the desktop's settings portal.
#include <gtest/gtest.h>

#include "app/platform/linux/desktop_reduced_motion.h"

namespace veltrakin::matchmaking {
namespace {

// First the pure mapping from one portal setting to a reduced-motion answer, then a model built on
// a connection that never reaches a bus.
TEST(DesktopReducedMotion, ReadsTheDesktopsAnimationSettings) {
    const QString gnome = "org.gnome.desktop.interface";
    const QString kde = "org.kde.kdeglobals.KDE";
    struct Case {
        QString ns, key;
        QVariant value;
        // nullopt means the setting tells nothing about motion: an unrelated key, or a value of
        // the wrong type such as a string or a bool for the factor.
        std::optional<bool> reduced;
    };
    // GNOME's flag is inverted (animations off means reduced), a value wrapped twice in
    // QDBusVariant is unwrapped, and a KDE factor counts as reduced only at 0.
    for (const auto& c : std::vector<Case>{
             {gnome, "enable-animations", QVariant(false), true},
             {gnome, "enable-animations", QVariant(true), false},
             {gnome, "enable-animations",
              QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(false)))), true},
             {gnome, "enable-animations", QVariant(QStringLiteral("false")), std::nullopt},
             {kde, "AnimationDurationFactor", QVariant(0.0), true},
             {kde, "AnimationDurationFactor", QVariant(0.5), false},
             {kde, "AnimationDurationFactor", QVariant(QStringLiteral("0")), std::nullopt},
             {kde, "AnimationDurationFactor", QVariant(false), std::nullopt},
             {gnome, "clock-format", QVariant(false), std::nullopt},
         }) {
        // On failure, the message names the namespace and key of the case.
        EXPECT_EQ(platform::reducedMotionFromSetting(c.ns, c.key, c.value), c.reduced)
            << c.ns.toStdString() << " " << c.key.toStdString();
    }
    // No bus: motion stays on.
    platform::DesktopReducedMotion none(QDBusConnection(QStringLiteral("no-such-bus")));
    EXPECT_FALSE(none.reduced());
}

}  // namespace
}  // namespace veltrakin::matchmaking
