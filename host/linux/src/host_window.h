// The main window: the shared engine host window on a Qt window. The engine
// is offered every event of the window first.
#ifndef VELTRAKIN_HOST_LINUX_HOST_WINDOW_H_
#define VELTRAKIN_HOST_LINUX_HOST_WINDOW_H_

#include <QWindow>

#include "engine_host_window.h"
#include "qt_window.h"

struct QtHostPlatform {
    static ClientPixels ClientSize(const QtWindow& window) {
        const QSize size = window.ClientSize();
        return {size.width(), size.height()};
    }
    // On Linux the engine's native window is the view's QWindow.
    static QWindow* ContentWindow(intptr_t view) { return reinterpret_cast<QWindow*>(view); }
};

class HostWindow : public EngineHostWindow<QtWindow, QtHostPlatform> {
  public:
    using EngineHostWindow::EngineHostWindow;

  protected:
    bool ProcessEvent(QEvent* event) override;
};

#endif  // VELTRAKIN_HOST_LINUX_HOST_WINDOW_H_
