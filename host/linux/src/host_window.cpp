#include "host_window.h"

#include <QEvent>
#include <QWidget>

bool HostWindow::ProcessEvent(QEvent* event) {
    if (viewController && WindowHandle() != nullptr) {
        // The engine declines every event on Linux; the offer is kept so that
        // the window behaves as on the other platforms.
        intptr_t result = 0;
        if (viewController->HandleTopLevelWindowProc(
                reinterpret_cast<intptr_t>(WindowHandle()->windowHandle()),
                static_cast<uint32_t>(event->type()), 0, 0, &result)) {
            return true;
        }
    }
    return QtWindow::ProcessEvent(event);
}
