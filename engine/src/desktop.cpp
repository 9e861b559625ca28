// Desktop helpers of the embedding interface: a monitor's DPI and the output
// streams.
#include <QGuiApplication>
#include <QScreen>
#include <cmath>
#include <cstdio>
#include <iostream>

#include "veltrakin/engine/embedding.h"

namespace {
constexpr uint32_t kDefaultDpi = 96;
}

extern "C" {

// The monitor is the address of a QScreen. Qt lays out in device-independent
// pixels at 96 per inch and scales by the screen's pixel ratio.
uint32_t VeDesktopGetDpiForMonitor(intptr_t monitor) {
    if (monitor == 0 || QGuiApplication::instance() == nullptr) {
        return kDefaultDpi;
    }
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (reinterpret_cast<intptr_t>(screen) == monitor) {
            return static_cast<uint32_t>(std::lround(kDefaultDpi * screen->devicePixelRatio()));
        }
    }
    return kDefaultDpi;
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
