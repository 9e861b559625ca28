// Which screen of Qt's a Windows monitor handle (HMONITOR) is. Qt keeps a
// Windows screen's top-left corner in physical pixels and divides only its
// size by the device pixel ratio, so the monitor's rectangle (physical
// pixels) is the screen's corner with its size times the ratio. The device
// name ("\\.\DISPLAY1") is compared first, for the Qt versions that name a
// screen by it.
#pragma once

#include <QRect>
#include <QString>
#include <cmath>
#include <optional>
#include <vector>

namespace veltrakin::engine {

struct ScreenShape {
    QString name;
    QRect geometry;  // device-independent size, physical top-left
    double ratio = 1.0;
};

struct MonitorShape {
    QString deviceName;
    QRect rect;  // physical pixels
};

// The index of the screen that shows the monitor, or none.
inline std::optional<std::size_t> matchingScreen(const std::vector<ScreenShape>& screens,
                                                 const MonitorShape& monitor) {
    for (std::size_t i = 0; i < screens.size(); ++i) {
        if (!monitor.deviceName.isEmpty() && screens[i].name == monitor.deviceName) {
            return i;
        }
    }
    for (std::size_t i = 0; i < screens.size(); ++i) {
        const ScreenShape& s = screens[i];
        const QRect physical(s.geometry.topLeft(),
                             QSize(static_cast<int>(std::lround(s.geometry.width() * s.ratio)),
                                   static_cast<int>(std::lround(s.geometry.height() * s.ratio))));
        if (physical == monitor.rect) {
            return i;
        }
    }
    return std::nullopt;
}

}  // namespace veltrakin::engine
