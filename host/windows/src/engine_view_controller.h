// Owns an engine view controller: creating it creates and starts the engine
// with the project; the controller owns the view and shares the engine.
#ifndef VELTRAKIN_HOST_WINDOWS_ENGINE_VIEW_CONTROLLER_H_
#define VELTRAKIN_HOST_WINDOWS_ENGINE_VIEW_CONTROLLER_H_

#include <windows.h>

#include "engine_project.h"
#include "veltrakin/engine/embedding.h"

class EngineViewController {
  public:
    EngineViewController(int width, int height, const EngineProject& project);
    ~EngineViewController();
    EngineViewController(const EngineViewController&) = delete;
    EngineViewController& operator=(const EngineViewController&) = delete;

    // The controller's engine and view; null when either could not be made.
    VeEngineRef Engine() const;
    VeViewRef View() const;
    HWND ViewWindow() const;

    void ForceRedraw();
    void SetNextFrameCallback(VeVoidCallback callback, void* user_data);
    void ReloadSystemFonts();
    // Offers a top-level window message to the engine; true with *result when
    // the engine handled it.
    bool HandleTopLevelWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                  LRESULT* result);

  private:
    VeEngineRef engine = nullptr;  // our share of the engine
    VeViewControllerRef controller = nullptr;
};

#endif  // VELTRAKIN_HOST_WINDOWS_ENGINE_VIEW_CONTROLLER_H_
