// The main window: a top-level window that hosts the engine's view, registers
// the plug-ins and shows itself on the engine's first frame unless the
// program was started with "--minimized".
#ifndef VELTRAKIN_HOST_WINDOWS_HOST_WINDOW_H_
#define VELTRAKIN_HOST_WINDOWS_HOST_WINDOW_H_

#include <memory>

#include "engine_project.h"
#include "engine_view_controller.h"
#include "win32_window.h"

class HostWindow : public Win32Window {
  public:
    explicit HostWindow(const EngineProject& project);
    ~HostWindow() override;

  protected:
    LRESULT ProcessMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;
    bool AfterCreate() override;
    void BeforeDestroy() override;

  private:
    static void OnFirstFrame(void* user_data);
    bool StartsMinimized() const;

    EngineProject project;
    std::unique_ptr<EngineViewController> viewController;
};

#endif  // VELTRAKIN_HOST_WINDOWS_HOST_WINDOW_H_
