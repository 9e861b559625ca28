// The main window: the shared engine host window on a Win32 window. The
// engine is offered every message of the window first; a font change reloads
// its system fonts.
#ifndef VELTRAKIN_HOST_WINDOWS_HOST_WINDOW_H_
#define VELTRAKIN_HOST_WINDOWS_HOST_WINDOW_H_

#include <windows.h>

#include "engine_host_window.h"
#include "win32_window.h"

struct Win32HostPlatform {
    static ClientPixels ClientSize(const Win32Window& window) {
        const RECT frame = window.ClientRect();
        return {frame.right - frame.left, frame.bottom - frame.top};
    }
    static HWND ContentWindow(intptr_t view) { return reinterpret_cast<HWND>(view); }
};

class HostWindow : public EngineHostWindow<Win32Window, Win32HostPlatform> {
  public:
    using EngineHostWindow::EngineHostWindow;

  protected:
    LRESULT ProcessMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;
};

#endif  // VELTRAKIN_HOST_WINDOWS_HOST_WINDOW_H_
