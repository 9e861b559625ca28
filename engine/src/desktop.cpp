// Desktop helpers of the embedding interface: a monitor's DPI and the output
// streams.
#include <QGuiApplication>
#include <QScreen>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#endif

#include "monitor_match.h"
#include "veltrakin/engine/embedding.h"

namespace {

constexpr uint32_t kDefaultDpi = 96;

// The screen that shows the monitor, or none.
const QScreen* screenOf(VeMonitorRef monitor) {
    const QList<QScreen*> screens = QGuiApplication::screens();
#if defined(_WIN32)
    MONITORINFOEXW info{};
    info.cbSize = sizeof(info);
    if (!GetMonitorInfoW(monitor, &info)) {
        return nullptr;
    }
    std::vector<veltrakin::engine::ScreenShape> shapes;
    for (const QScreen* screen : screens) {
        shapes.push_back({screen->name(), screen->geometry(), screen->devicePixelRatio()});
    }
    const veltrakin::engine::MonitorShape shape{
        QString::fromWCharArray(info.szDevice),
        QRect(QPoint(info.rcMonitor.left, info.rcMonitor.top),
              QSize(info.rcMonitor.right - info.rcMonitor.left,
                    info.rcMonitor.bottom - info.rcMonitor.top))};
    const auto index = veltrakin::engine::matchingScreen(shapes, shape);
    return index ? screens.at(static_cast<qsizetype>(*index)) : nullptr;
#else
    for (const QScreen* screen : screens) {
        if (screen == monitor) {
            return screen;
        }
    }
    return nullptr;
#endif
}

}  // namespace

extern "C" {

// Qt lays out in device-independent pixels at 96 per inch and scales by the
// screen's pixel ratio.
uint32_t VeDesktopGetDpiForMonitor(VeMonitorRef monitor) {
    if (monitor == nullptr || QGuiApplication::instance() == nullptr) {
        return kDefaultDpi;
    }
    const QScreen* screen = screenOf(monitor);
    if (screen == nullptr) {
        return kDefaultDpi;
    }
    return static_cast<uint32_t>(std::lround(kDefaultDpi * screen->devicePixelRatio()));
}

// Flushes what the C and C++ streams hold and ties the C++ streams to the C
// ones again, so output written through either reaches the descriptors the
// process has now.
void VeDesktopResyncOutputStreams(void) {
    std::cout.flush();
    std::cerr.flush();
    std::fflush(stdout);
    std::fflush(stderr);
    std::ios::sync_with_stdio(true);
}

}  // extern "C"
