// The program's top-level window: a DPI-aware window with a class of its own,
// a title bar that follows the user's app theme, a minimum size and one child
// window that always fills its client area. Derived windows fill the hooks.
#ifndef VELTRAKIN_HOST_WINDOWS_WIN32_WINDOW_H_
#define VELTRAKIN_HOST_WINDOWS_WIN32_WINDOW_H_

#include <windows.h>

#include <string>

class Win32Window {
  public:
    struct Point {
        unsigned int x;
        unsigned int y;
    };
    struct Size {
        unsigned int width;
        unsigned int height;
    };

    Win32Window();
    virtual ~Win32Window();
    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

    // Creates the native window, hidden. Origin and size are logical pixels,
    // scaled by the DPI of the monitor nearest to the origin. False when the
    // window cannot be created or AfterCreate declines.
    bool CreateNativeWindow(const std::wstring& title, const Point& origin, const Size& size);
    // Runs BeforeDestroy, destroys the native window and, once no window object
    // is left, unregisters the window class.
    void DestroyNativeWindow();
    // Shows and activates the window; true when it was visible before.
    bool ShowNormal();
    RECT ClientRect() const;
    // Makes `content` the child that fills the client area and focuses it.
    void AttachContent(HWND content);
    // Post the quit message when the window is destroyed.
    void SetExitOnClose(bool exit_on_close);

    HWND WindowHandle() const { return windowHandle; }

  protected:
    virtual LRESULT ProcessMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    virtual bool AfterCreate();
    virtual void BeforeDestroy();

  private:
    friend class WindowClassRegistrar;

    static LRESULT CALLBACK RunnerWindowProc(HWND window, UINT message, WPARAM wparam,
                                             LPARAM lparam);
    static Win32Window* FromWindowHandle(HWND window);
    static void ApplyThemePreference(HWND window);

    bool exitOnClose = false;
    HWND windowHandle = nullptr;
    HWND childContent = nullptr;
};

#endif  // VELTRAKIN_HOST_WINDOWS_WIN32_WINDOW_H_
