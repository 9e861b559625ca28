/*
 * Drives the program's main window from inside its running message loop. RunScenario finds the
 * top-level window above the engine's view and writes its static state and console binding. It
 * then resizes the window, sends a DPI change, activates it, sends the engine messages and changes
 * the theme, recording after each step. Report lines follow this exact order, and the runner reads
 * them in that order. The close is posted, not sent, so the scenario returns to the view's
 * procedure before the window goes away.
 */
#include "scenario.h"

#include <string>
#include <vector>

#include "report.h"
#include "test_engine_state.h"

namespace {

constexpr wchar_t kThemeKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

// The view's rectangle in the client coordinates of its parent.
RECT ViewRect(HWND view, HWND parent) {
    RECT rect{};
    GetWindowRect(view, &rect);
    // Both corners are converted from screen coordinates to the parent's client coordinates as two
    // points.
    MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

RECT WindowRect(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

std::string ClientSize(HWND window) {
    RECT rect{};
    GetClientRect(window, &rect);
    return std::to_string(rect.right - rect.left) + " " + std::to_string(rect.bottom - rect.top);
}

std::string Flag(bool value) {
    return value ? "1" : "0";
}

void RecordState(HWND top, HWND view) {
    wchar_t text[256] = {};
    GetClassNameW(top, text, 256);
    Record("class " + Utf8(text));
    GetWindowTextW(top, text, 256);
    Record("title " + Utf8(text));
    Record("visible " + Flag(IsWindowVisible(top)));
    Record("window-rect " + RectText(WindowRect(top)));
    Record("client-size " + ClientSize(top));
    Record("view-parent-is-window " + Flag(GetParent(view) == top));
    Record("view-rect " + RectText(ViewRect(view, top)));
    Record("focus-is-view " + Flag(GetFocus() == view));
    Record("class-icon " + Flag(GetClassLongPtrW(top, GCLP_HICON) != 0));
    DPI_AWARENESS_CONTEXT context = GetThreadDpiAwarenessContext();
    Record("dpi-awareness " + std::to_string(GetAwarenessFromDpiAwarenessContext(context)));
    Record("per-monitor-v2 " +
           Flag(AreDpiAwarenessContextsEqual(context, DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2)));
    Record("window-dpi " + std::to_string(GetDpiForWindow(top)));
    wchar_t declared[64] = {};
    // The setting is read from the process's default activation context. The line is left out when
    // the query fails.
    if (QueryActCtxSettingsW(0, nullptr, L"http://schemas.microsoft.com/SMI/2016/WindowsSettings",
                             L"dpiAwareness", declared, 64, nullptr)) {
        Record("manifest-dpi-awareness " + Utf8(declared));
    }

    MINMAXINFO info{};
    // The structure starts zeroed, so the recorded minimum is only what the program's handler
    // writes, or zero if it writes nothing.
    SendMessageW(top, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    Record("min-track-size " + std::to_string(info.ptMinTrackSize.x) + " " +
           std::to_string(info.ptMinTrackSize.y));
}

// Sizes and moves the window the way a user and Windows would.
void ResizeAndMove(HWND top, HWND view) {
    // The window may refuse this small size, so the size it actually took is read back instead of
    // assumed.
    SetWindowPos(top, nullptr, 0, 0, 200, 150, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    const RECT shrunk = WindowRect(top);
    Record("shrunk-size " + std::to_string(shrunk.right - shrunk.left) + " " +
           std::to_string(shrunk.bottom - shrunk.top));

    SetWindowPos(top, nullptr, 0, 0, 1700, 1150, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Record("resized-client-size " + ClientSize(top));
    Record("resized-view-rect " + RectText(ViewRect(view, top)));

    RECT suggested = {40, 30, 40 + 1800, 30 + 1120};
    // 144 in both halves of wParam is 1.5 times 96. The suggested rectangle is 1800 by 1120 at
    // (40, 30). The message is sent synchronously, so the rectangles read next already reflect the
    // program's handling.
    SendMessageW(top, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
    Record("dpi-changed-rect " + RectText(WindowRect(top)));
    Record("dpi-changed-client-size " + ClientSize(top));
    Record("dpi-changed-view-rect " + RectText(ViewRect(view, top)));
}

void Activate(HWND top, HWND view) {
    // Focus moves to the top window first, so a 1 recorded after WM_ACTIVATE shows that handling
    // the activation moved focus to the view.
    SetFocus(top);
    Record("focus-before-activate-is-view " + Flag(GetFocus() == view));
    SendMessageW(top, WM_ACTIVATE, WA_ACTIVE, 0);
    Record("focus-after-activate-is-view " + Flag(GetFocus() == view));
}

void SendEngineMessages(HWND top) {
    // The begin and end lines enclose whatever the engine and the hooks record while WM_FONTCHANGE
    // is handled.
    Record("font-change-begin");
    SendMessageW(top, WM_FONTCHANGE, 0, 0);
    Record("font-change-end");
    Record("engine-handled-result " +
           std::to_string(SendMessageW(top, kEngineHandledMessage, 0, 0)));
    Record("engine-declined-result " +
           std::to_string(SendMessageW(top, kEngineDeclinedMessage, 0, 0)));
}

// Changes the app theme while the program runs, as the settings app would.
void SwitchTheme(HWND top) {
    const std::string value = Environment("VELTRAKIN_TEST_THEME_SWITCH");
    if (value.empty()) {
        return;
    }
    // The number is written unchanged into the current user's AppsUseLightTheme value, where 0
    // means dark and 1 means light.
    const DWORD light = static_cast<DWORD>(std::stoul(value));
    RegSetKeyValueW(HKEY_CURRENT_USER, kThemeKey, L"AppsUseLightTheme", REG_DWORD, &light,
                    sizeof(light));
    Record("theme-switched");
    SendMessageW(top, WM_DWMCOLORIZATIONCOLORCHANGED, 0, 0);
}

void RecordConsole() {
    Record("console-window " + Flag(GetConsoleWindow() != nullptr));
    std::vector<DWORD> processes(64);
    const DWORD count =
        GetConsoleProcessList(processes.data(), static_cast<DWORD>(processes.size()));
    std::string line = "console-processes";
    // When more processes share the console than fit in the buffer, the count returned is larger
    // than the buffer, so the size bound keeps the loop inside it. With no console the count is 0.
    for (DWORD i = 0; i < count && i < processes.size(); ++i) {
        line += " " + std::to_string(processes[i]);
    }
    Record(line);
    Record("own-process " + std::to_string(GetCurrentProcessId()));
}

}  // namespace

void RunScenario(HWND view) {
    Record("scenario");
    HWND top = GetAncestor(view, GA_ROOT);
    RecordState(top, view);
    RecordConsole();
    ResizeAndMove(top, view);
    Activate(top, view);
    SendEngineMessages(top);
    SwitchTheme(top);
    Record("closing");
    PostMessageW(top, WM_CLOSE, 0, 0);
}
