// Registers the top-level window class once per process and unregisters it
// when the last window object goes away.
#ifndef VELTRAKIN_HOST_WINDOWS_WINDOW_CLASS_REGISTRAR_H_
#define VELTRAKIN_HOST_WINDOWS_WINDOW_CLASS_REGISTRAR_H_

#include <windows.h>

// The one window class name, used for registration, creation and removal.
inline constexpr const wchar_t kWindowClassName[] = L"VELTRAKIN_HOST_WINDOW";

class WindowClassRegistrar {
  public:
    // The process-wide registrar, created on first use.
    static WindowClassRegistrar& Instance();

    // Registers the class when it is not registered yet; gives its name.
    const wchar_t* GetWindowClass();
    void UnregisterWindowClass();

  private:
    WindowClassRegistrar() = default;

    bool classRegistered = false;
};

#endif  // VELTRAKIN_HOST_WINDOWS_WINDOW_CLASS_REGISTRAR_H_
