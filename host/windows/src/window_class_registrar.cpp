/*
 * Keeps the one window class registration for the process. GetWindowClass registers the class
 * lazily with RunnerWindowProc as its procedure. UnregisterWindowClass removes it and resets the
 * flag, so a later call registers it again.
 */
#include "window_class_registrar.h"

#include "win32_window.h"

namespace {
constexpr int kAppIconId = 101;
}

WindowClassRegistrar& WindowClassRegistrar::Instance() {
    // Allocated once and never deleted, so the registrar stays usable for the whole process,
    // including during static destruction.
    static WindowClassRegistrar* instance = new WindowClassRegistrar();
    return *instance;
}

const wchar_t* WindowClassRegistrar::GetWindowClass() {
    if (!classRegistered) {
        WNDCLASSW window_class{};
        window_class.style = CS_HREDRAW | CS_VREDRAW;
        window_class.lpfnWndProc = Win32Window::RunnerWindowProc;
        window_class.cbClsExtra = 0;
        window_class.cbWndExtra = 0;
        window_class.hInstance = GetModuleHandleW(nullptr);
        window_class.hIcon = LoadIconW(window_class.hInstance, MAKEINTRESOURCEW(kAppIconId));
        window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        // With no background brush the system erases nothing, and painting is left to the window's
        // content.
        window_class.hbrBackground = nullptr;
        window_class.lpszMenuName = nullptr;
        window_class.lpszClassName = kWindowClassName;
        RegisterClassW(&window_class);
        classRegistered = true;
    }
    return kWindowClassName;
}

void WindowClassRegistrar::UnregisterWindowClass() {
    UnregisterClassW(kWindowClassName, GetModuleHandleW(nullptr));
    classRegistered = false;
}
