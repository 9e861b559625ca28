/*
 * Offers each window message to the engine view controller first and returns its result when it
 * handles the message; otherwise the message goes to the base window handling.
 */
#include "host_window.h"

LRESULT HostWindow::ProcessMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (viewController) {
        intptr_t result = 0;
        if (viewController->HandleTopLevelWindowProc(reinterpret_cast<intptr_t>(window), message,
                                                     wparam, lparam, &result)) {
            return result;
        }
    }

    // The fonts are reloaded only when an engine exists, and the message still continues to the
    // base handler afterwards.
    if (message == WM_FONTCHANGE && viewController && viewController->Engine() != nullptr) {
        viewController->ReloadSystemFonts();
    }

    return Win32Window::ProcessMessage(window, message, wparam, lparam);
}
