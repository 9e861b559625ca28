/*
 * Creates, routes and tears down the top-level window. CreateNativeWindow gets the class from the
 * registrar, scales the requested geometry for the target monitor and hands `this` to
 * CreateWindowExW. On WM_NCCREATE, RunnerWindowProc stores that pointer and from then on forwards
 * every message to the virtual ProcessMessage. A file-wide count of window objects decides when
 * DestroyNativeWindow may unregister the class. The title bar follows the user's app theme at
 * creation and on colorization changes.
 */
#include "win32_window.h"

#include <dwmapi.h>

#include "dpi_scale.h"
#include "window_class_registrar.h"

namespace {

// The desktop window manager's immersive dark mode attribute.
constexpr DWORD kDarkModeAttribute = 20;

// The registry location and value read by ApplyThemePreference. A value of 0 selects the dark
// title bar.
constexpr const wchar_t kThemeKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
constexpr const wchar_t kLightThemeValue[] = L"AppsUseLightTheme";

// Minimum window size in logical pixels, scaled on WM_GETMINMAXINFO. At a factor of 1.25 it
// becomes 1375 by 875.
constexpr unsigned int kMinimumWidth = 1100;
constexpr unsigned int kMinimumHeight = 700;

// Counts Win32Window objects, not native windows. The constructor raises it, and the destructor
// lowers it before calling DestroyNativeWindow, so only the last object's destruction unregisters
// the class.
int activeWindowCount = 0;

using EnableNonClientDpiScalingFunction = BOOL(WINAPI*)(HWND);

// Lets the system scale the title bar with the monitor's DPI, where the
// function exists.
void EnableFullDpiSupportIfAvailable(HWND window) {
    // The function is looked up at run time, so the program still starts where User32 lacks it.
    // The extra library load is released right after the call.
    HMODULE user32 = LoadLibraryW(L"User32.dll");
    if (user32 == nullptr) {
        return;
    }
    FARPROC address = GetProcAddress(user32, "EnableNonClientDpiScaling");
    if (address != nullptr) {
        auto enable = reinterpret_cast<EnableNonClientDpiScalingFunction>(
            reinterpret_cast<void (*)()>(address));
        enable(window);
    }
    FreeLibrary(user32);
}

}  // namespace

Win32Window::Win32Window() {
    ++activeWindowCount;
}

Win32Window::~Win32Window() {
    --activeWindowCount;
    DestroyNativeWindow();
}

bool Win32Window::CreateNativeWindow(const std::wstring& title, const Point& origin,
                                     const Size& size) {
    // Any earlier native window of this object is destroyed first. The count is at least 1 here,
    // so the class stays registered.
    DestroyNativeWindow();

    const wchar_t* window_class = WindowClassRegistrar::Instance().GetWindowClass();

    // The monitor is chosen from the unscaled origin. At 144 DPI an origin of 10,10 and a size of
    // 1280x800 become 15,15 and 1920x1200.
    const POINT target_point = {static_cast<LONG>(origin.x), static_cast<LONG>(origin.y)};
    HMONITOR monitor = MonitorFromPoint(target_point, MONITOR_DEFAULTTONEAREST);
    const double scale_factor = ScaleFactorForMonitor(monitor);

    // Passing `this` as the creation parameter is what lets RunnerWindowProc bind the handle to
    // this object. Without WS_VISIBLE the window starts hidden.
    HWND window = CreateWindowExW(0, window_class, title.c_str(), WS_OVERLAPPEDWINDOW,
                                  Scale(origin.x, scale_factor), Scale(origin.y, scale_factor),
                                  Scale(size.width, scale_factor), Scale(size.height, scale_factor),
                                  nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (window == nullptr) {
        return false;
    }

    ApplyThemePreference(window);

    return AfterCreate();
}

void Win32Window::DestroyNativeWindow() {
    // When called from the destructor, this runs Win32Window's own BeforeDestroy, because a
    // virtual call during destruction does not reach a derived class.
    BeforeDestroy();

    if (windowHandle != nullptr) {
        DestroyWindow(windowHandle);
        windowHandle = nullptr;
    }
    // After unregistering, the next GetWindowClass registers the class again.
    if (activeWindowCount == 0) {
        WindowClassRegistrar::Instance().UnregisterWindowClass();
    }
}

bool Win32Window::ShowNormal() {
    return ShowWindow(windowHandle, SW_SHOWNORMAL) != 0;
}

RECT Win32Window::ClientRect() const {
    RECT frame{};
    GetClientRect(windowHandle, &frame);
    return frame;
}

void Win32Window::AttachContent(HWND content) {
    childContent = content;
    SetParent(content, windowHandle);
    // The child is sized to the current client area at once, and the WM_SIZE case keeps it filling
    // the area on later resizes.
    const RECT frame = ClientRect();
    MoveWindow(content, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top,
               TRUE);
    SetFocus(childContent);
}

void Win32Window::SetExitOnClose(bool exit_on_close) {
    exitOnClose = exit_on_close;
}

bool Win32Window::AfterCreate() {
    return true;
}

void Win32Window::BeforeDestroy() {}

LRESULT CALLBACK Win32Window::RunnerWindowProc(HWND window, UINT message, WPARAM wparam,
                                               LPARAM lparam) {
    // Messages that arrive before WM_NCCREATE find no pointer, since GWLP_USERDATA starts at zero,
    // and go straight to DefWindowProcW. WM_NCCREATE itself also ends there, so creation continues
    // normally.
    if (message == WM_NCCREATE) {
        auto* create_struct = reinterpret_cast<CREATESTRUCTW*>(lparam);
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(create_struct->lpCreateParams));
        EnableFullDpiSupportIfAvailable(window);
        auto* that = static_cast<Win32Window*>(create_struct->lpCreateParams);
        // The handle is stored during CreateWindowExW, so the object knows its window before
        // CreateWindowExW returns.
        that->windowHandle = window;
    } else if (Win32Window* that = FromWindowHandle(window)) {
        return that->ProcessMessage(window, message, wparam, lparam);
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

Win32Window* Win32Window::FromWindowHandle(HWND window) {
    return reinterpret_cast<Win32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

LRESULT Win32Window::ProcessMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_DESTROY:
            // Clearing the handle first keeps DestroyNativeWindow from calling DestroyWindow on a
            // window that is already being destroyed. It still runs BeforeDestroy and may
            // unregister the class.
            windowHandle = nullptr;
            DestroyNativeWindow();
            if (exitOnClose) {
                PostQuitMessage(0);
            }
            return 0;

        case WM_DPICHANGED: {
            // lparam points at the system's suggested window rectangle for the new DPI, in
            // physical pixels. Applying it resizes the window to match the new monitor.
            const auto* suggested = reinterpret_cast<const RECT*>(lparam);
            SetWindowPos(window, nullptr, suggested->left, suggested->top,
                         suggested->right - suggested->left, suggested->bottom - suggested->top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        }

        case WM_SIZE: {
            if (childContent != nullptr) {
                const RECT frame = ClientRect();
                MoveWindow(childContent, frame.left, frame.top, frame.right - frame.left,
                           frame.bottom - frame.top, TRUE);
            }
            return 0;
        }

        case WM_ACTIVATE:
            if (childContent != nullptr) {
                SetFocus(childContent);
            }
            return 0;

        case WM_GETMINMAXINFO: {
            HMONITOR monitor = MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST);
            const double scale_factor = ScaleFactorForMonitor(monitor);
            auto* info = reinterpret_cast<MINMAXINFO*>(lparam);
            // The minimum follows the monitor the window is on. At 168 DPI (a factor of 1.75) it
            // is 1925 by 1225.
            info->ptMinTrackSize.x = Scale(kMinimumWidth, scale_factor);
            info->ptMinTrackSize.y = Scale(kMinimumHeight, scale_factor);
            return 0;
        }

        case WM_DWMCOLORIZATIONCOLORCHANGED:
            // Re-reading the theme here lets the title bar follow a theme change made while the
            // program runs.
            ApplyThemePreference(window);
            return 0;
    }

    return DefWindowProcW(window, message, wparam, lparam);
}

void Win32Window::ApplyThemePreference(HWND window) {
    DWORD light_mode = 0;
    DWORD light_mode_size = sizeof(light_mode);
    const LSTATUS status = RegGetValueW(HKEY_CURRENT_USER, kThemeKey, kLightThemeValue,
                                        RRF_RT_REG_DWORD, nullptr, &light_mode, &light_mode_size);
    // When the value cannot be read, the title bar keeps its current appearance.
    if (status != ERROR_SUCCESS) {
        return;
    }
    // AppsUseLightTheme 0 turns dark mode on; any other value turns it off.
    BOOL enable_dark_mode = light_mode == 0;
    DwmSetWindowAttribute(window, kDarkModeAttribute, &enable_dark_mode, sizeof(enable_dark_mode));
}
