// Owns an engine view controller: creating it creates and starts the engine
// with the project; the controller owns the view and shares the engine.
// Native windows are the embedding interface's integers (an HWND on Windows,
// the view's QWindow on Linux); each program turns them into its own type.
#ifndef VELTRAKIN_HOST_COMMON_ENGINE_VIEW_CONTROLLER_H_
#define VELTRAKIN_HOST_COMMON_ENGINE_VIEW_CONTROLLER_H_

#include <stdint.h>

#include "engine_project.h"
#include "veltrakin/engine/embedding.h"

class EngineViewController {
  public:
    // Width and height in physical pixels.
    EngineViewController(int width, int height, const EngineProject& project);
    ~EngineViewController();
    EngineViewController(const EngineViewController&) = delete;
    EngineViewController& operator=(const EngineViewController&) = delete;

    // The controller's engine and view; null when either could not be made.
    VeEngineRef Engine() const;
    VeViewRef View() const;
    // The view's native window; 0 without a view.
    intptr_t ViewWindow() const;

    void ForceRedraw();
    void SetNextFrameCallback(VeVoidCallback callback, void* user_data);
    void ReloadSystemFonts();
    // Offers a top-level window message to the engine; true with *result when
    // the engine handled it (*result is left alone otherwise).
    bool HandleTopLevelWindowProc(intptr_t window, uint32_t message, uintptr_t wparam,
                                  intptr_t lparam, intptr_t* result);

  private:
    VeEngineRef engine = nullptr;  // our share of the engine
    VeViewControllerRef controller = nullptr;
};

#endif  // VELTRAKIN_HOST_COMMON_ENGINE_VIEW_CONTROLLER_H_
