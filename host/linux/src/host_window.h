// The main window: a top-level window that hosts the engine's view, registers
// the plug-ins and shows itself on the engine's first frame unless the
// program was started with "--minimized".
#ifndef VELTRAKIN_HOST_LINUX_HOST_WINDOW_H_
#define VELTRAKIN_HOST_LINUX_HOST_WINDOW_H_

#include <memory>

#include "engine_project.h"
#include "engine_view_controller.h"
#include "qt_window.h"

class HostWindow : public QtWindow {
  public:
    explicit HostWindow(const EngineProject& project);
    ~HostWindow() override;

  protected:
    bool ProcessEvent(QEvent* event) override;
    bool AfterCreate() override;
    void BeforeDestroy() override;

  private:
    static void OnFirstFrame(void* user_data);
    bool StartsMinimized() const;

    EngineProject project;
    std::unique_ptr<EngineViewController> viewController;
};

#endif  // VELTRAKIN_HOST_LINUX_HOST_WINDOW_H_
