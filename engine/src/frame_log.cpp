#include "frame_log.h"

#include <QQuickWindow>
#include <cstdio>

namespace veltrakin::engine {

void logFramesWhenAsked(QQuickWindow& window) {
    if (qEnvironmentVariable("VELTRAKIN_FRAME_LOG") != QLatin1String("1")) {
        return;
    }
    // On the thread that swapped, the render thread or the loop's: one
    // whole line per write.
    QObject::connect(
        &window, &QQuickWindow::frameSwapped, &window,
        [] {
            std::fputs("[frame] swapped\n", stderr);
            std::fflush(stderr);
        },
        Qt::DirectConnection);
}

}  // namespace veltrakin::engine
