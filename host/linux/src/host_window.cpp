#include "host_window.h"

#include <QEvent>
#include <QWidget>

bool HostWindow::ProcessEvent(QEvent* event) {
    if (viewController && WindowHandle() != nullptr) {
        // The engine takes a close while the application answers the exit
        // request; the close is ignored then and the engine closes again.
        intptr_t result = 0;
        if (viewController->HandleTopLevelWindowProc(
                reinterpret_cast<intptr_t>(WindowHandle()->windowHandle()),
                static_cast<uint32_t>(event->type()), 0, 0, &result)) {
            if (event->type() == QEvent::Close) {
                event->ignore();
            }
            return true;
        }
    }
    return QtWindow::ProcessEvent(event);
}
